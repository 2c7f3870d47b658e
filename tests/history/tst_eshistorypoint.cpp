/*
 * Checks the text form of one history record: seventeen comma-separated fields, a date, a time and
 * fifteen values, each with its own valid flag. fromString consumes the text it reads and sets
 * values and flags; the toString methods write the fields back. Most tests start from the same
 * example text, and several parse a second one into the filled record to see which values and
 * flags survive.
 */
#include "history/eshistorypoint.h"

#include <QtTest>

namespace {

// In the order of the text fields after date and time: BufferRange is the fourth value, 60 in the
// example, and BottomDetectionWindowWidth the fifteenth, 40.
const char *const valueNames[] = {"DepthBlwTransducer", "DepthBlwKeel", "DepthBlwSurface", "BufferRange",
                                  "CalculatedNoiseLevel", "TestNoiseLevel", "BestSnr", "BestRms", "BestIndex",
                                  "SnrPowCorrection", "MinSnr", "NoiseRmsForSnr", "CalculatedStartingIndex",
                                  "BottomIndex", "BottomDetectionWindowWidth"};

// The date is day-month-year and the time hour-minute-second-millisecond, joined by hyphens
// because the comma separates fields.
const QString example = QStringLiteral(
    "05-01-2020,14-03-59-250,12.3,11.8,13.1,60,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");

// Counts the valid flags of both parts of the record, 2 stamps and 15 values, so a fully parsed
// record gives 17.
int validCount(const ESHistoryPoint &record)
{
    int count = 0;
    for (const char *name : {"DateStamp", "TimeStamp"})
        count += record.getTimestamp()->isPropertyValid(QString::fromLatin1(name)) ? 1 : 0;
    for (const char *name : valueNames)
        count += record.getGeneralData()->isPropertyValid(QString::fromLatin1(name)) ? 1 : 0;
    return count;
}

} // namespace

class tst_eshistorypoint : public QObject
{
    Q_OBJECT

private slots:
    void constructedWithDefaultsAllInvalid();
    void exampleRoundTrip();
    void partialTexts_data();
    void partialTexts();
    void reusedRecordDoesNotPassStaleValues();
    void separatorForms();
    void timestampToDateTime();
    void copyTakesValues();
};

void tst_eshistorypoint::constructedWithDefaultsAllInvalid()
{
    ESHistoryPoint record;
    QCOMPARE(record.getTimestamp()->getDateStamp(), QStringLiteral("00-00-0000"));
    QCOMPARE(record.getTimestamp()->getTimeStamp(), QStringLiteral("00-00-00-000"));
    // The getters answer with a default even while the flag says invalid, so a value alone does
    // not tell whether it was read.
    QCOMPARE(record.getGeneralData()->getBufferRange(), 99999999);
    QCOMPARE(record.getGeneralData()->getDepthBlwTransducer(), 0.0);
    QCOMPARE(record.getGeneralData()->getBottomDetectionWindowWidth(), 0);
    QCOMPARE(validCount(record), 0);
    QVERIFY(!record.isPropertyValid(QStringLiteral("timestamp")));
    QCOMPARE(record.getTimestamp()->parent(), &record);
    QCOMPARE(record.getGeneralData()->parent(), &record);
    // Nothing valid yet: seventeen empty fields.
    QCOMPARE(record.toStringWithoutItemSeparator(), QString(16, QLatin1Char(',')));
}

void tst_eshistorypoint::exampleRoundTrip()
{
    ESHistoryPoint record;
    QString text = example;
    QVERIFY(record.fromString(text));
    // fromString works on the caller's string and takes away what it has read, which is why the
    // tests pass a copy of the constant.
    QVERIFY(text.isEmpty());
    QCOMPARE(validCount(record), 17);
    QCOMPARE(record.getGeneralData()->getDepthBlwTransducer(), 12.3);
    QCOMPARE(record.getGeneralData()->getBufferRange(), 60);
    QCOMPARE(record.getGeneralData()->getBestIndex(), 1200);
    QCOMPARE(record.getGeneralData()->getBottomDetectionWindowWidth(), 40);
    QCOMPARE(record.toStringWithoutItemSeparator(), example);

    // Fields after the seventeenth stay for the caller.
    text = example + QStringLiteral(",Set_Mark,x");
    QVERIFY(record.fromString(text));
    QCOMPARE(text, QStringLiteral("Set_Mark,x"));
}

void tst_eshistorypoint::partialTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("valid");
    QTest::addColumn<bool>("depthValid");
    QTest::addColumn<double>("depth");
    QTest::addColumn<int>("window");

    // The record was filled with the example first; window width was 40.
    QTest::newRow("empty depth field")
        << QStringLiteral("05-01-2020,14-03-59-250,,11.8,13.1,60,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40") << true
        << 16 << false << 12.3 << 40;
    // Eleven fields are enough for success. The six values after them keep both content and flag
    // from the example, so 17 stay valid and the window width is still 40.
    QTest::newRow("filler column of nine values")
        << QStringLiteral("06-01-2020,10-00-00-000,-100,-100,-100,0,0,0,0,0,0") << true << 17 << true << -100.0 << 40;
    // Without a value after the stamps the result is false, and the earlier depth stays in place
    // and valid.
    QTest::newRow("date and time only") << QStringLiteral("06-01-2020,10-00-00-000") << false << 17 << true << 12.3
                                        << 40;
    QTest::newRow("empty text") << QString() << false << 17 << true << 12.3 << 40;
    // The ";" sticks to the last field, and "41;" does not convert: its flag is cleared, leaving
    // 16, and the old 40 stays. The result is still true.
    QTest::newRow("with item separator")
        << QStringLiteral("05-01-2020,14-03-59-250,7.5,11.8,13.1,60,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,41;")
        << true << 16 << true << 7.5 << 40;
}

void tst_eshistorypoint::partialTexts()
{
    ESHistoryPoint record;
    QString first = example;
    QVERIFY(record.fromString(first));

    QFETCH(QString, text);
    // The parse happens inside this check; the ones below read the state it leaves.
    QTEST(record.fromString(text), "result");
    QTEST(validCount(record), "valid");
    QTEST(record.getGeneralData()->isPropertyValid(QStringLiteral("DepthBlwTransducer")), "depthValid");
    QTEST(record.getGeneralData()->getDepthBlwTransducer(), "depth");
    QTEST(record.getGeneralData()->getBottomDetectionWindowWidth(), "window");
}

void tst_eshistorypoint::reusedRecordDoesNotPassStaleValues()
{
    // The echo store reuses one record per slot: a depth that does not convert
    // must not leave the previous column's depth flagged as this one's.
    ESHistoryPoint record;
    QString text = example;
    QVERIFY(record.fromString(text));
    text = QStringLiteral("05-01-2020,14-04-00-000,1,2.5,13.1,60,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");
    // The depth field becomes "1.2.3", which is no number. The field count is unchanged, so 2.5
    // still lands in DepthBlwKeel.
    text.replace(QStringLiteral(",1,2.5"), QStringLiteral(",1.2.3,2.5"));
    QVERIFY(record.fromString(text));
    QVERIFY(!record.getGeneralData()->isPropertyValid(QStringLiteral("DepthBlwTransducer")));
    QVERIFY(record.getGeneralData()->isPropertyValid(QStringLiteral("DepthBlwKeel")));
    QCOMPARE(record.getGeneralData()->getDepthBlwKeel(), 2.5);
}

void tst_eshistorypoint::separatorForms()
{
    ESHistoryPoint record;
    QString text = example;
    QVERIFY(record.fromString(text));
    QCOMPARE(record.toStringWithItemSeparator(), example + QLatin1Char(';'));
    QCOMPARE(record.toStringWithoutItemSeparator(), example);

    // Inside a list the record's own text carries no end mark.
    HistorySerializableClass owner;
    // The end mark depends on the owner: the free record above adds ";" in the form with
    // separator, while this one gives the same text in both forms.
    auto *listed = new ESHistoryPoint(&owner);
    text = example;
    QVERIFY(listed->fromString(text));
    QCOMPARE(listed->toStringWithItemSeparator(), example);
    QCOMPARE(listed->toStringWithoutItemSeparator(), example);
}

void tst_eshistorypoint::timestampToDateTime()
{
    ESHistoryPoint record;
    QString text = example;
    QVERIFY(record.fromString(text));
    // The stamp is read as local time, and 05-01 as 5 January.
    QCOMPARE(record.timestampToDateTime(), QDateTime(QDate(2020, 1, 5), QTime(14, 3, 59, 250), Qt::LocalTime));
}

void tst_eshistorypoint::copyTakesValues()
{
    ESHistoryPoint record;
    QString text = example;
    QVERIFY(record.fromString(text));
    const ESHistoryPoint copy(record);
    // The copy needs a timestamp object of its own, parented to the copy; a shared one would still
    // belong to the source record.
    QVERIFY(copy.getTimestamp() != record.getTimestamp());
    QCOMPARE(copy.getTimestamp()->parent(), &copy);
    QCOMPARE(const_cast<ESHistoryPoint &>(copy).toStringWithoutItemSeparator(), example);
}

// Records need no widgets, so a plain core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_eshistorypoint)
#include "tst_eshistorypoint.moc"
