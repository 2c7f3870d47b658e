/*
 * Runs HistorySerializableClass through small subclasses whose Qt properties stand for the fields
 * of a record. fromString takes comma-separated tokens off the front of the caller's text, gives
 * them to the properties in declaration order and marks each property valid or not. toString goes
 * the other way, writes a comma after each field and leaves the field of an invalid property
 * empty. Defaults come from the class info by a separate call. The last test moves up to a list of
 * such records, separated by semicolons, and checks its size limit and the ownership of its
 * records.
 */
#include "history/eshistorypoint.h"
#include "history/eshistoryserializableclass.h"
#include "history/historyserializableclass.h"

#include <QtTest>

namespace {

// The starting texts old1 and old2 let a test tell a property that was left alone from one that
// was written. There is no class info here: reading and writing work from the properties alone.
class TwoTexts : public HistorySerializableClass
{
    Q_OBJECT
    Q_PROPERTY(QString First READ first WRITE setFirst)
    Q_PROPERTY(QString Second READ second WRITE setSecond)

public:
    using HistorySerializableClass::HistorySerializableClass;
    QString first() const { return m_first; }
    void setFirst(const QString &v) { m_first = v; }
    QString second() const { return m_second; }
    void setSecond(const QString &v) { m_second = v; }

private:
    QString m_first = QStringLiteral("old1");
    QString m_second = QStringLiteral("old2");
};

// One property for each way a default is chosen: a numeric value, an enum and a plain text. The
// class info carries no defaultValue, so applyClassInfoDefaults has to fall back on the kind of
// the property.
class Numbers : public HistorySerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Real", "type=value name=Real isNumeric=true")
    Q_CLASSINFO("Whole", "type=enum name=Whole")
    Q_CLASSINFO("Label", "type=value name=Label isNumeric=false")
    Q_PROPERTY(double Real READ real WRITE setReal)
    Q_PROPERTY(int Whole READ whole WRITE setWhole)
    Q_PROPERTY(QString Label READ label WRITE setLabel)

public:
    using HistorySerializableClass::HistorySerializableClass;
    double real() const { return m_real; }
    void setReal(double v) { m_real = v; }
    int whole() const { return m_whole; }
    void setWhole(int v) { m_whole = v; }
    QString label() const { return m_label; }
    void setLabel(const QString &v) { m_label = v; }

private:
    // Both numbers start away from zero, so a 0 found after applyClassInfoDefaults was written by
    // it and was not there from the start.
    double m_real = 5.0;
    int m_whole = 7;
    QString m_label;
};

// The word "lots" cannot become an int, so the default is refused. The accessors store nothing
// because the test looks only at what is thrown.
class BadDefault : public HistorySerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Whole", "type=value name=Whole defaultValue=lots")
    Q_PROPERTY(int Whole READ whole WRITE setWhole)

public:
    using HistorySerializableClass::HistorySerializableClass;
    int whole() const { return 0; }
    void setWhole(int) {}
};

class Lists : public HistorySerializableClass
{
    Q_OBJECT
    Q_PROPERTY(QList<int> Items READ items WRITE setItems)
    Q_PROPERTY(QStringList Names READ names WRITE setNames)

public:
    using HistorySerializableClass::HistorySerializableClass;
    QList<int> items() const { return m_items; }
    void setItems(const QList<int> &v) { m_items = v; }
    QStringList names() const { return m_names; }
    void setNames(const QStringList &v) { m_names = v; }

private:
    QList<int> m_items;
    QStringList m_names;
};

// A QPointF has no text form in the serializer. The property has no WRITE accessor either, but
// writing a record needs just the READ one.
class Unwritable : public HistorySerializableClass
{
    Q_OBJECT
    Q_PROPERTY(QPointF Where READ where)

public:
    using HistorySerializableClass::HistorySerializableClass;
    QPointF where() const { return QPointF(); }
};

} // namespace

class tst_historyserializableclass : public QObject
{
    Q_OBJECT

private slots:
    void readsPlainValues_data();
    void readsPlainValues();
    void writesRealsWithOneDecimal_data();
    void writesRealsWithOneDecimal();
    void neverReadRecordWritesEmptyFields();
    void unconvertibleTokenFlagsInvalid();
    void classInfoDefaults();
    void refusedDefaultThrows();
    void unwritableTypeThrows();
    void listsRoundTrip();
    void recordListText();
};

// The column "rest" is what fromString must leave in the caller's text, which is how several
// records can be read one after the other from one text.
void tst_historyserializableclass::readsPlainValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstValid");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondValid");
    QTest::addColumn<QString>("rest");

    QTest::newRow("two tokens") << "a,b" << true << "a" << true << "b" << true << "";
    // An empty token still uses up its place: First keeps old1 and is flagged invalid, Second
    // takes b, and the call still returns true.
    QTest::newRow("empty first token") << ",b" << true << "old1" << false << "b" << true << "";
    QTest::newRow("third token left over") << "1,2,3" << true << "1" << true << "2" << true << "3";
    // The text ends before Second gets a token, so the result is false. First has already taken 1
    // and keeps it: a failed read is not undone.
    QTest::newRow("runs out at the second") << "1" << false << "1" << true << "old2" << false << "";
}

void tst_historyserializableclass::readsPlainValues()
{
    QFETCH(QString, text);
    TwoTexts record;
    // The text is passed by reference and shortened by the read, so the last check below compares
    // the same variable with "rest".
    QTEST(record.fromString(text), "result");
    QTEST(record.first(), "first");
    QTEST(record.isPropertyValid(QStringLiteral("First")), "firstValid");
    QTEST(record.second(), "second");
    QTEST(record.isPropertyValid(QStringLiteral("Second")), "secondValid");
    QTEST(text, "rest");
}

void tst_historyserializableclass::writesRealsWithOneDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The first field is rounded to one decimal, 12.34 to 12.3, and a whole number keeps its
    // decimal, -100 to -100.0. The 7 is the starting value of Whole, and the last comma closes the
    // Label field.
    QTest::newRow("12.34") << 12.34 << "12.3,7,x,";
    QTest::newRow("-100") << -100.0 << "-100.0,7,x,";
    QTest::newRow("zero") << 0.0 << "0.0,7,x,";
}

void tst_historyserializableclass::writesRealsWithOneDecimal()
{
    Numbers record;
    // Marks the properties as valid. The plain setters do not do that, so without this call
    // toString would write three empty fields.
    record.initializeProperties(true);
    QFETCH(double, value);
    record.setReal(value);
    record.setLabel(QStringLiteral("x"));
    QTEST(record.toString(), "text");
}

void tst_historyserializableclass::neverReadRecordWritesEmptyFields()
{
    Numbers record;
    // Real holds 5.0 and Whole holds 7, yet nothing but the commas is written: the valid flag
    // decides, not the value.
    QCOMPARE(record.toString(), QStringLiteral(",,,"));
    QVERIFY(!record.isPropertyValid(QStringLiteral("Real")));
    QVERIFY(!record.areAllPropertiesValid());

    // A text containing "," is written unchanged and splits when read back.
    TwoTexts texts;
    texts.initializeProperties(true);
    texts.setFirst(QStringLiteral("a,b"));
    QString text = texts.toString();
    QCOMPARE(text, QStringLiteral("a,b,old2,"));
    TwoTexts back;
    // Two properties were written but three fields come back, so Second takes b, the tail of
    // First, and old2 is not read.
    QVERIFY(back.fromString(text));
    QCOMPARE(back.first(), QStringLiteral("a"));
    QCOMPARE(back.second(), QStringLiteral("b"));
}

void tst_historyserializableclass::unconvertibleTokenFlagsInvalid()
{
    Numbers record;
    // A first, good read gives the record values and valid flags that the second read can then be
    // seen to keep or take away.
    QString text = QStringLiteral("1.5,3,x");
    QVERIFY(record.fromString(text));
    QVERIFY(record.areAllPropertiesValid());

    // The old values stay, but no longer pass as this text's values.
    text = QStringLiteral("deep,3;,y");
    // Neither "deep" nor "3;" converts, yet the result is true. It tells that there were enough
    // tokens, not that they were usable, so callers must also ask isPropertyValid.
    QVERIFY(record.fromString(text));
    QCOMPARE(record.real(), 1.5);
    QVERIFY(!record.isPropertyValid(QStringLiteral("Real")));
    QCOMPARE(record.whole(), 3);
    QVERIFY(!record.isPropertyValid(QStringLiteral("Whole")));
    QCOMPARE(record.label(), QStringLiteral("y"));
    QVERIFY(record.isPropertyValid(QStringLiteral("Label")));
    // Real still holds 1.5 and Whole 3, but as invalid properties they are written empty, so stale
    // values are not passed on as new ones.
    QCOMPARE(record.toString(), QStringLiteral(",,y,"));
}

void tst_historyserializableclass::classInfoDefaults()
{
    Numbers record;
    record.applyClassInfoDefaults();
    // With no defaultValue given, the numeric value and the enum become zero, and the property
    // with isNumeric=false becomes the placeholder text.
    QCOMPARE(record.real(), 0.0);
    QCOMPARE(record.whole(), 0);
    QCOMPARE(record.label(), QStringLiteral("-/-"));
}

void tst_historyserializableclass::refusedDefaultThrows()
{
    BadDefault record;
    QString thrown;
    // What is thrown is a bare C string, so the handler must name const char *; one for
    // std::exception would not match. If nothing is thrown, the text stays empty and the
    // comparison fails.
    try {
        record.applyClassInfoDefaults();
    } catch (const char *text) {
        thrown = QString::fromLatin1(text);
    }
    QCOMPARE(thrown, QStringLiteral("Incorrect defaultValue for serializable class property"));
}

void tst_historyserializableclass::unwritableTypeThrows()
{
    Unwritable record;
    QString thrown;
    try {
        // The record was never read, so its property is invalid, and still this throws instead of
        // writing an empty field.
        record.toString();
    } catch (const char *text) {
        thrown = QString::fromLatin1(text);
    }
    QCOMPARE(thrown, QStringLiteral("Serialization is not possible!"));
}

void tst_historyserializableclass::listsRoundTrip()
{
    Lists record;
    record.initializeProperties(true);
    record.setItems({1, -2, 30});
    record.setNames({QStringLiteral("a"), QStringLiteral("b")});
    // Items inside a list are joined by semicolons and the lists themselves end with commas, so
    // the two levels do not mix.
    QCOMPARE(record.toString(), QStringLiteral("1;-2;30,a;b,"));

    Lists back;
    QString text = QStringLiteral("4;x;6,c;d;e,rest");
    QVERIFY(back.fromString(text));
    // The x does not convert but keeps its place as 0, so the items after it do not move up.
    QCOMPARE(back.items(), (QList<int>{4, 0, 6}));
    QCOMPARE(back.names(), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
    QCOMPARE(text, QStringLiteral("rest"));
}

void tst_historyserializableclass::recordListText()
{
    // A full record has 17 fields, hence 16 commas. The sixteenth field, 1234, is the one read
    // back as BottomIndex below.
    const QString one = QStringLiteral("05-01-2020,14-03-59-250,12.3,11.8,13.1,60,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");
    const QString two = QStringLiteral("05-01-2020,15-00-00-000,-100.0,-100.0,-100.0,0,0,0,0.0,0.0,0,0.0,0.0,0.0,0,0,0");

    // Three records and the final ";" give four records, the last one unfilled.
    EsHistorySerializableClass list;
    QString text = one + QLatin1Char(';') + two + QLatin1Char(';') + one + QLatin1Char(';');
    QVERIFY(list.fromString(text));
    QCOMPARE(list.getHistoryPointsList().size(), 4);
    QVERIFY(list.isPropertyValid(QStringLiteral("historyPointsList")));
    QCOMPARE(list.getHistoryPointsList().at(1)->getTimestamp()->getTimeStamp(), QStringLiteral("15-00-00-000"));
    QCOMPARE(list.getHistoryPointsList().at(2)->getGeneralData()->getBottomIndex(), 1234);
    QVERIFY(!list.getHistoryPointsList().at(3)->getGeneralData()->isPropertyValid(QStringLiteral("BottomIndex")));

    QString replaced = one + QLatin1Char(';') + two + QLatin1Char(';');
    QVERIFY(list.replaceFromString(replaced));
    // replaceFromString drops the four records from before. The final semicolon makes a third,
    // unfilled record, written as 17 empty fields with 16 commas between them. Here a record ends
    // with a semicolon and has no comma after its last field, unlike in toString.
    QCOMPARE(list.toStringWithoutItemSeparator(),
             one + QLatin1Char(';') + two + QLatin1Char(';') + QString(16, QLatin1Char(',')) + QLatin1Char(';'));

    QString empty;
    // An empty text gives no record at all, while a text of one record and a semicolon would give
    // two.
    QVERIFY(list.replaceFromString(empty));
    QVERIFY(list.getHistoryPointsList().isEmpty());

    // 1600 semicolons would make 1601 records, but the list stops at its limit. The return value
    // is not checked here.
    QString many = QString(QLatin1Char(';')).repeated(1600);
    list.fromString(many);
    QCOMPARE(list.getHistoryPointsList().size(), EsHistorySerializableClass::maxHistoryPoints);

    // A full list drops its oldest record only when asked to.
    QString added = two;
    // Kept to recognise the record by its address. It must not be used once dropping is switched
    // on, because the next append removes that record.
    ESHistoryPoint *oldest = list.getHistoryPointsList().first();
    list.appendFromString(added);
    QCOMPARE(list.getHistoryPointsList().first(), oldest);
    list.setDropOldestWhenFull(true);
    added = two;
    list.appendFromString(added);
    QCOMPARE(list.getHistoryPointsList().size(), EsHistorySerializableClass::maxHistoryPoints);
    QCOMPARE(list.getHistoryPointsList().last()->getTimestamp()->getTimeStamp(), QStringLiteral("15-00-00-000"));
    // The records are child objects of the list. Counting the children shows that neither the
    // refused record nor the dropped one is still held by it.
    QCOMPARE(list.findChildren<ESHistoryPoint *>(QString(), Qt::FindDirectChildrenOnly).size(),
             EsHistorySerializableClass::maxHistoryPoints);
}

// Runs without a GUI, so no display is needed. The moc include after it is required because the
// Q_OBJECT classes are declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_historyserializableclass)
#include "tst_historyserializableclass.moc"
