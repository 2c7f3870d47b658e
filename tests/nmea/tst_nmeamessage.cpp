/*
 * Checks how a sentence class gets its fields from a table of schema strings, and how text goes in
 * and out of them. Constructing an NmeaFieldTable parses the schemas and throws on a bad one; each
 * sentence then gets field objects of its own, reachable by index and by property name. Received
 * text is stored as it came and also parsed into the fields, and serialize returns the stored text
 * until it is cleared. Without stored text the sentence is put together from the fields, with
 * their padding and decimals.
 */
#include "nmea/nmeamessage.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/throwntext.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QtTest>

#include <memory>

namespace {

// Fields with the schemas the catalogue uses for GGA-like sentences.
class MsgSample : public NmeaMessage
{
    Q_OBJECT

public:
    // Row order is the order of the fields in the sentence and sets their index: SatellitesInUse
    // is field 4. The table is static, so the schemas are parsed at the first construction only,
    // while each object gets fields of its own. The test rows below depend on these schemas, so a
    // changed limit here changes their expected results.
    explicit MsgSample(const QString &talker, QObject *parent = nullptr)
        : NmeaMessage(talker, QStringLiteral("GGA"), parent)
    {
        static const NmeaFieldTable table{
            {"UtcOfPosition", "type=float fixedLength=9 sendDecimals=2 validityLimit=15"},
            {"Latitude", "type=float fixedDigitsBeforePoint=4"},
            {"NorthOrSouth", "type=string validator=[NS]{1,1} fixedLength=1"},
            {"Quality", "type=int canBeNullField=false fixedLength=1 validator=0;8 defaultValue=0"},
            {"SatellitesInUse", "type=int fixedLength=2 validator=0;30"},
            {"MaxRangeScale", "type=float sendDecimals=0"},
            {"AlertId", "type=int maxFieldLength=7 validator=0;9999999"},
            {"Status", "type=string canBeNullField=false defaultValue=V"},
        };
        initializeFields(table);
    }
};

class MsgNoFields : public NmeaMessage
{
    Q_OBJECT

public:
    // An empty table is valid, and a comma still follows the formatter in the finished sentence.
    explicit MsgNoFields(const QString &talker)
        : NmeaMessage(talker, QStringLiteral("XYZ"))
    {
        static const NmeaFieldTable table{};
        initializeFields(table);
    }
};

class MsgBadSchema : public NmeaMessage
{
    Q_OBJECT

public:
    // Depth is well formed, but x is not a number, so building the table throws and
    // initializeFields is not reached.
    explicit MsgBadSchema(const QString &talker)
        : NmeaMessage(talker, QStringLiteral("BAD"))
    {
        static const NmeaFieldTable table{
            {"Depth", "type=float"},
            {"Range", "type=int validator=0;x"},
        };
        initializeFields(table);
    }
};

// Reads the field through Qt's property system, which gives null when the name is unknown or the
// object is of another kind. Callers use the result unchecked, so name and Kind have to match the
// table.
template<class Kind>
Kind *kindOf(NmeaMessage &message, const char *name)
{
    return message.property(name).value<Kind *>();
}

} // namespace

class tst_nmeamessage : public QObject
{
    Q_OBJECT

private slots:
    void fieldsFromTable();
    void receivedField_data();
    void receivedField();
    void sentField_data();
    void sentField();
    void schemaErrors_data();
    void schemaErrors();
    void schemaErrorThrowsAtEveryConstruction();
    void deserialize_data();
    void deserialize();
    void receivedSentenceKeepsItsFields();
    void completeSentence();
    void copyFieldsFrom();
    void writeFieldByName();
    void dataHolderFields();
};

void tst_nmeamessage::fieldsFromTable()
{
    MsgSample first(QStringLiteral("GP"));
    MsgSample second(QStringLiteral("GP"));
    QCOMPARE(first.getTalker(), QStringLiteral("GP"));
    QCOMPARE(first.getFormatter(), QStringLiteral("GGA"));
    QCOMPARE(first.fieldCount(), 8);
    QCOMPARE(first.fieldName(0), QByteArray("UtcOfPosition"));
    QCOMPARE(first.fieldName(7), QByteArray("Status"));

    QVERIFY(qobject_cast<ValidatedFloatProperty *>(first.field(0)));
    QVERIFY(qobject_cast<ValidatedStringProperty *>(first.field(2)));
    QVERIFY(qobject_cast<ValidatedIntProperty *>(first.field(4)));
    QCOMPARE(kindOf<ValidatedIntProperty>(first, "SatellitesInUse"), first.field(4));
    QCOMPARE(first.field(QByteArrayLiteral("Latitude")), first.field(1));
    QCOMPARE(first.field(QByteArrayLiteral("NoSuchField")), nullptr);
    QCOMPARE(first.field(0)->validityLimit(), 15);
    // Latitude names no validityLimit, so the default of 10 applies.
    QCOMPARE(first.field(1)->validityLimit(), 10);

    // Every field object is a child of its sentence and owns its own validator.
    for (int i = 0; i < first.fieldCount(); ++i)
        QCOMPARE(first.field(i)->parent(), &first);
    QValidator *satellites = first.field(4)->validator();
    QVERIFY(qobject_cast<QIntValidator *>(satellites));
    QCOMPARE(satellites->parent(), first.field(4));
    QVERIFY(satellites != second.field(4)->validator());
    // The fixed locale keeps number checks independent of the machine's regional settings.
    QCOMPARE(satellites->locale(), QLocale(QLocale::English, QLocale::AnyCountry));
    QVERIFY(qobject_cast<QRegularExpressionValidator *>(first.field(2)->validator()));
    QCOMPARE(first.field(0)->validator(), nullptr);

    // A field's own validator rules it alone: narrowing it leaves the other
    // sentence's field of the same class as it was.
    static_cast<QIntValidator *>(satellites)->setRange(0, 5);
    // 10 lies outside the narrowed range of 0 to 5 but inside the schema's 0 to 30. The sentence
    // built last shows that the shared table was not altered either.
    QCOMPARE(first.field(4)->setValueFromString(QStringLiteral("10")), int(ValidatedProperty::InvalidValue));
    QCOMPARE(second.field(4)->setValueFromString(QStringLiteral("10")), int(ValidatedProperty::Accepted));
    QCOMPARE(MsgSample(QStringLiteral("GP")).field(4)->setValueFromString(QStringLiteral("10")),
             int(ValidatedProperty::Accepted));

    // A default value makes the field valid from the start; the others are invalid.
    QVERIFY(first.field(3)->isValid());
    QVERIFY(!first.field(4)->isValid());
}

// Result codes are 0 for accepted, 1 for null, 2 for an invalid value and 3 for a wrong length.
// The written column is what the field gives out afterwards: after a refusal it is empty, except
// that Quality, which may not be null, still shows its default 0.
void tst_nmeamessage::receivedField_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("written");

    QTest::newRow("satellites 07") << QByteArray("SatellitesInUse") << "07" << 0 << "07";
    QTest::newRow("satellites 7: wrong length") << QByteArray("SatellitesInUse") << "7" << 3 << "";
    QTest::newRow("satellites 31: out of range") << QByteArray("SatellitesInUse") << "31" << 2 << "";
    QTest::newRow("satellites empty: null") << QByteArray("SatellitesInUse") << "" << 1 << "";
    QTest::newRow("latitude 5930.1234") << QByteArray("Latitude") << "5930.1234" << 0 << "5930.1";
    // fixedDigitsBeforePoint=4 counts the digits before the point, and 930 has only three. The
    // minus sign in the next row is not counted, so -5930.5 passes.
    QTest::newRow("latitude 930.1234") << QByteArray("Latitude") << "930.1234" << 3 << "";
    QTest::newRow("latitude -5930.5") << QByteArray("Latitude") << "-5930.5" << 0 << "-5930.5";
    QTest::newRow("hemisphere S") << QByteArray("NorthOrSouth") << "S" << 0 << "S";
    QTest::newRow("hemisphere X") << QByteArray("NorthOrSouth") << "X" << 2 << "";
    QTest::newRow("quality empty may not be null") << QByteArray("Quality") << "" << 2 << "0";
    QTest::newRow("quality 9") << QByteArray("Quality") << "9" << 2 << "0";
    QTest::newRow("alert id 1234567") << QByteArray("AlertId") << "1234567" << 0 << "1234567";
    // Eight characters exceed maxFieldLength=7, and the number also exceeds 9999999. The result is
    // 3 and not 2, so the length is judged before the range.
    QTest::newRow("alert id 12345678") << QByteArray("AlertId") << "12345678" << 3 << "";
    QTest::newRow("scale 120") << QByteArray("MaxRangeScale") << "120" << 0 << "120";
    QTest::newRow("scale not a number") << QByteArray("MaxRangeScale") << "12x" << 2 << "";
}

void tst_nmeamessage::receivedField()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, written);

    MsgSample message(QStringLiteral("GP"));
    ValidatedProperty *field = message.field(name);
    QCOMPARE(field->setValueFromString(text), result);
    QCOMPARE(field->toString(), written);
}

// Values set by the program are not held to the validator: -5 and 123 are written although the
// range is 0 to 30. Padding only lengthens, so 123 keeps its three digits, and the sign of -05
// stands outside the two digits.
void tst_nmeamessage::sentField_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("latitude 5930.1234") << QByteArray("Latitude") << 5930.1234 << "5930.1";
    // 5.25 is rounded to one decimal, 5.3, and the part before the point is padded to four digits.
    QTest::newRow("latitude padded") << QByteArray("Latitude") << 5.25 << "0005.3";
    QTest::newRow("scale 120") << QByteArray("MaxRangeScale") << 120.0 << "120";
    // Two decimals give 5519.50, seven characters, and two zeros in front make nine.
    QTest::newRow("utc fixed length 9") << QByteArray("UtcOfPosition") << 5519.5 << "005519.50";
    QTest::newRow("satellites 7") << QByteArray("SatellitesInUse") << 7.0 << "07";
    QTest::newRow("satellites -5") << QByteArray("SatellitesInUse") << -5.0 << "-05";
    QTest::newRow("satellites 123 not cut") << QByteArray("SatellitesInUse") << 123.0 << "123";
}

void tst_nmeamessage::sentField()
{
    QFETCH(QByteArray, name);
    QFETCH(double, value);
    QFETCH(QString, written);

    MsgSample message(QStringLiteral("SD"));
    ValidatedProperty *field = message.field(name);
    // The column is a double for both kinds, so integer fields need the conversion. Rows may name
    // float and int fields only, since a string field would leave the second cast null.
    if (auto *real = qobject_cast<ValidatedFloatProperty *>(field))
        real->setValue(value);
    else
        qobject_cast<ValidatedIntProperty *>(field)->setValue(int(value));
    QCOMPARE(field->toString(), written);
}

// The thrown text is compared exactly and tells only the kind of error. The log is searched for a
// part of its text, which in most rows names the offending key or value.
void tst_nmeamessage::schemaErrors_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("logged");

    const QString fieldError = "void NmeaMessage::initializeProperties(): classinfo field error!";
    const QString valueError = "void NmeaMessage::initializeProperties(): classinfo error!";
    const QString rangeError = "QValidator *NmeaMessage::createValidator: classinfo error!";
    const QString typeError = "QValidator *NmeaMessage::createValidator: classinfo type error!";

    QTest::newRow("canBeNullField=true") << "type=int canBeNullField=true" << fieldError
                                         << "void NmeaMessage::initializeProperties(): classinfo field error: Field canBeNullField";
    QTest::newRow("unknown key") << "type=int fixedlength=2" << fieldError << "classinfo field error: Field fixedlength";
    QTest::newRow("token without =") << "type=int mandatory" << fieldError << "classinfo field error";
    // Tokens have to be separated by exactly one space; a second one is an error, not padding.
    QTest::newRow("two adjacent spaces") << "type=int  fixedLength=2" << fieldError << "classinfo field error";
    QTest::newRow("number not an integer") << "type=float sendDecimals=1.5" << valueError
                                           << "void NmeaMessage::initializeProperties(): classinfo error: Field sendDecimals";
    QTest::newRow("int range not a number") << "type=int validator=0;x" << rangeError
                                            << "QValidator *NmeaMessage::createValidator: classinfo error: 0;x";
    QTest::newRow("float range not a number") << "type=float validator=a;1" << rangeError
                                              << "QValidator *NmeaMessage::createValidator: classinfo error : a;1";
    QTest::newRow("range with one part") << "type=float validator=5" << rangeError << "classinfo error";
    // The type decides which validator is built. Without one, or with bool, the validator text has
    // no meaning, hence a type error and not a range error.
    QTest::newRow("validator without type") << "validator=[NS]" << typeError
                                            << "QValidator *NmeaMessage::createValidator: classinfo type error: [NS]";
    QTest::newRow("validator with another type") << "type=bool validator=0;1" << typeError << "classinfo type error: 0;1";
}

void tst_nmeamessage::schemaErrors()
{
    QFETCH(QString, schema);
    QFETCH(QString, thrown);
    QFETCH(QString, logged);

    MessageCapture log;
    // The bytes need a named variable, because constData points into them while the table is built
    // inside the lambda.
    const QByteArray schemaText = schema.toLatin1();
    QCOMPARE(thrownText([&] { NmeaFieldTable table{{"Field", schemaText.constData()}}; }), thrown);
    QVERIFY2(log.contains(logged), qPrintable(log.messages().join('\n')));
}

// A function-local static whose initializer throws counts as not initialized, so C++ runs it again
// at the next construction. The second attempt therefore throws the same text and does not go on
// with an incomplete table.
void tst_nmeamessage::schemaErrorThrowsAtEveryConstruction()
{
    const QString thrown = "QValidator *NmeaMessage::createValidator: classinfo error!";
    MessageCapture log;
    QCOMPARE(thrownText([] { MsgBadSchema message(QStringLiteral("SD")); }), thrown);
    QCOMPARE(thrownText([] { MsgBadSchema message(QStringLiteral("SD")); }), thrown);

    // Both schemas are valid, but a name is also the property under which a field is found, so it
    // may occur only once.
    QCOMPARE(thrownText([] { NmeaFieldTable table{{"Depth", "type=float"}, {"Depth", "type=int"}}; }),
             QStringLiteral("void NmeaMessage::initializeProperties(): classinfo name and property name don't match!"));
    // Later tokens replace earlier ones.
    NmeaFieldTable table{{"Count", "type=int fixedLength=2 fixedLength=3"}};
    QObject holder;
    // The second fixedLength counts, so 5 is written as 005 and not 05.
    auto *count = qobject_cast<ValidatedIntProperty *>(NmeaMessage::initializeProperties(&holder, table).first());
    count->setValue(5);
    QCOMPARE(count->toString(), QStringLiteral("005"));
}

// Codes for a whole sentence differ from those for one field: 0 parsed, 4 wrong length, 6 invalid
// value. An empty field that may be null does not stop parsing. A refused one does: fields before
// it keep what they received, and later ones stay as they were.
void tst_nmeamessage::deserialize_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("all fields") << "055519.50,5930.1234,N,1,07,120,1234567,A" << 0
                                << "055519.50,5930.1,N,1,07,120,1234567,A";
    QTest::newRow("fewer fields keep their state") << ",5930.1234,N" << 0 << ",5930.1,N,0,,,,V";
    QTest::newRow("extra fields ignored") << ",,,2,,,,A,extra,more" << 0 << ",,,2,,,,A";
    // Quality may not be null, so parsing ends at index 3 and 07 is not taken.
    QTest::newRow("empty quality is invalid") << ",,,,07" << 6 << ",,,0,,,,V";
    QTest::newRow("wrong length stops at once") << ",930.1,X,9" << 4 << ",,,0,,,,V";
    // Latitude was already set when X was refused, so it appears in the output; the 7, too short
    // for its field, is not reached.
    QTest::newRow("invalid value stops at once") << ",5930.1,X,,7" << 6 << ",5930.1,,0,,,,V";
    QTest::newRow("number that does not convert") << ",,,,,1e2x" << 6 << ",,,0,,,,V";
    QTest::newRow("empty text") << "" << 0 << ",,,0,,,,V";
}

void tst_nmeamessage::deserialize()
{
    QFETCH(QString, fields);
    QFETCH(int, result);
    QFETCH(QString, formatted);

    MsgSample message(QStringLiteral("GP"));
    LimitedLogClock clock;
    MessageCapture log;
    QCOMPARE(message.deserializeParamaters(fields), result);
    QCOMPARE(message.getFieldsText(), fields);
    if (result != 0)
        QVERIFY(log.contains(QStringLiteral("GGA  error in NmeaMessage::deserializeParamaters")));
    if (result == 4)
        QVERIFY(log.contains(QStringLiteral("wrong field length \"Latitude\"")));

    // Clearing the stored text makes serialize build from the fields, which is what the formatted
    // column describes.
    message.setFieldsText(QString());
    QCOMPARE(message.serialize(), formatted);
}

void tst_nmeamessage::receivedSentenceKeepsItsFields()
{
    MsgSample message(QStringLiteral("GP"));
    QCOMPARE(message.deserializeParamaters(QStringLiteral(",5930.1234,N,1,07,,,A")), 0);
    // Once text was received, a changed field does not show in the output: after 9 is set, the
    // sentence still carries 07 and all four decimals of 5930.1234. The stored text has to be
    // cleared before changed fields can be sent.
    kindOf<ValidatedIntProperty>(message, "SatellitesInUse")->setValue(9);
    QCOMPARE(message.serialize(), QStringLiteral(",5930.1234,N,1,07,,,A"));
    QCOMPARE(message.getSentence(), QStringLiteral(",5930.1234,N,1,07,,,A"));
    QCOMPARE(message.getCompleteSentence(), QStringLiteral("$GPGGA,,5930.1234,N,1,07,,,A*4A\r\n"));
}

void tst_nmeamessage::completeSentence()
{
    MsgSample message(QStringLiteral("SD"));
    // In a new sentence only the fields with a default, Quality and Status, are filled.
    QCOMPARE(message.getCompleteSentence(), QStringLiteral("$SDGGA,,,,0,,,,V*30\r\n"));
    kindOf<ValidatedFloatProperty>(message, "Latitude")->setValue(5930.1234);
    kindOf<ValidatedStringProperty>(message, "NorthOrSouth")->setValue(QStringLiteral("N"));
    kindOf<ValidatedIntProperty>(message, "SatellitesInUse")->setValue(7);
    kindOf<ValidatedFloatProperty>(message, "MaxRangeScale")->setValue(120);
    QCOMPARE(message.getSentence(), QStringLiteral(",5930.1,N,0,07,120,,V"));
    QCOMPARE(message.getCompleteSentence(), QStringLiteral("$SDGGA,,5930.1,N,0,07,120,,V*5A\r\n"));

    // The checksum is the XOR of the characters between $ and *, in hexadecimal. For "SDXYZ," the
    // running values are 53, 17, 4F, 16, 4C and 60.
    QCOMPARE(MsgNoFields(QStringLiteral("SD")).getCompleteSentence(), QStringLiteral("$SDXYZ,*60\r\n"));
}

void tst_nmeamessage::copyFieldsFrom()
{
    MsgSample source(QStringLiteral("GP"));
    MsgSample target(QStringLiteral("SD"));
    QCOMPARE(source.deserializeParamaters(QStringLiteral(",5930.1234,N,3,07")), 0);
    kindOf<ValidatedIntProperty>(target, "AlertId")->setValue(42);

    // Field values are copied, but neither the talker nor the received text. The target therefore
    // writes 5930.1 with its own decimals, although the source still holds the text 5930.1234.
    target.copyFieldsFrom(&source);
    QCOMPARE(target.getFieldsText(), QString());
    QCOMPARE(target.getTalker(), QStringLiteral("SD"));
    // Valid source fields bring their values; an invalid source field makes the target invalid.
    QCOMPARE(target.serialize(), QStringLiteral(",5930.1,N,3,07,,,V"));
    QVERIFY(!target.field(QByteArrayLiteral("AlertId"))->isValid());
    // Invalid does not mean erased: 42 can still be read through value(), while the sentence shows
    // an empty field.
    QCOMPARE(kindOf<ValidatedIntProperty>(target, "AlertId")->value(), 42);

    MsgNoFields other(QStringLiteral("SD"));
    MessageCapture log;
    target.copyFieldsFrom(&other);
    QVERIFY(log.contains(QStringLiteral("not a sentence of the same class")));

    target.setAllFieldsNotNull(false);
    for (int i = 0; i < target.fieldCount(); ++i)
        QVERIFY(!target.field(i)->isNotNull());
}

void tst_nmeamessage::writeFieldByName()
{
    MsgSample message(QStringLiteral("SD"));
    auto *replacement = new ValidatedIntProperty(&message, nullptr, 2, 0, true, 10);
    replacement->setValue(3);
    // For a dynamic property setProperty returns false even when it stores the value, so false is
    // no failure here.
    QVERIFY(!message.setProperty("SatellitesInUse", QVariant::fromValue(replacement)));
    QCOMPARE(message.field(4), replacement);
    QCOMPARE(message.serialize(), QStringLiteral(",,,0,03,,,V"));

    // A field of another kind would break the sentence's formatting.
    MessageCapture log;
    auto *wrongKind = new ValidatedStringProperty(&message, nullptr, 0, 0, true, 10);
    message.setProperty("SatellitesInUse", QVariant::fromValue(wrongKind));
    // Index and name both still lead to the earlier field, so the two ways of access do not drift
    // apart.
    QCOMPARE(message.field(4), replacement);
    QCOMPARE(kindOf<ValidatedIntProperty>(message, "SatellitesInUse"), replacement);
    QVERIFY(log.contains(QStringLiteral("write ignored")));
}

// The same tables serve a plain QObject that is no sentence: initializeProperties stores the
// fields as dynamic properties, makes the object their parent and returns them in table order.
void tst_nmeamessage::dataHolderFields()
{
    static const NmeaFieldTable table{
        {"HDT_HeadingTrue", "type=float validator=0;360"},
        {"Utc", "type=float validityLimit=15"},
    };
    QObject holder;
    const QVector<ValidatedProperty *> fields = NmeaMessage::initializeProperties(&holder, table);
    QCOMPARE(fields.size(), 2);
    QCOMPARE(holder.property("HDT_HeadingTrue").value<ValidatedProperty *>(), fields.at(0));
    QCOMPARE(holder.property("Utc").value<ValidatedFloatProperty *>(), fields.at(1));
    QCOMPARE(fields.at(0)->parent(), &holder);
    QCOMPARE(fields.at(1)->validityLimit(), 15);
    QCOMPARE(fields.at(0)->setValueFromString(QStringLiteral("361.0")), 2);
}

QTEST_GUILESS_MAIN(tst_nmeamessage)
#include "tst_nmeamessage.moc"
