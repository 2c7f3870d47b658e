/*
 * Checks how the depth sentences DBT, DBS, DBK and DPT are stored in the shared navigation data
 * and written out again. Each test feeds handlers with parsed messages and then compares the set
 * of valid fields as well as single values, so a value landing in the wrong field is noticed too.
 * The handlers have no record of their own here: what DBT stores is what DPT later sends, and init
 * must clear it between tests.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlerdbk.h"
#include "nmea/sentences/handlerdbs.h"
#include "nmea/sentences/handlerdbt.h"
#include "nmea/sentences/handlerdpt.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedfloatproperty.h"
#include "support/navigationdatareset.h"
#include "support/receivedsentence.h"

#include <QtTest>

#include <memory>

namespace {

// Gives the stored number whether or not the field is valid, so validity has to be checked through
// validFields. The name must be that of a float field, as the cast is unchecked.
double depth(const char *name)
{
    return static_cast<ValidatedFloatProperty *>(NmeaData::getInstance()->field(name))->value();
}

// Names of the navigation data's fields that are valid, in name order.
QStringList validFields()
{
    const NmeaData *data = NmeaData::getInstance();
    QStringList names;
    for (const QByteArray &name : data->dynamicPropertyNames()) {
        if (data->field(name.constData())->isValid())
            names.append(QString::fromLatin1(name));
    }
    // Sorting makes the result independent of the order in which the properties were added, so it
    // can be compared with a literal list.
    names.sort();
    return names;
}

// The caller owns the message. Passed on with get() from a temporary, it lives until the end of
// that statement, which covers the handler's call.
std::unique_ptr<NmeaMessage> received(const QString &talker, const QString &formatter, const QString &fields)
{
    return receivedSentence(talker, formatter, fields);
}

} // namespace

class tst_depthhandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void dptTakesOnlyTheSpeedLogsDepth_data();
    void dptTakesOnlyTheSpeedLogsDepth();
    void depthSentencesWriteTheirOwnValues();
    void unitLetterOtherThanTheSchemaDropsTheSentence_data();
    void unitLetterOtherThanTheSchemaDropsTheSentence();
    void outgoingSentences();
};

void tst_depthhandlers::init()
{
    NavigationDataReset::invalidateAll();
}

void tst_depthhandlers::dptTakesOnlyTheSpeedLogsDepth_data()
{
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("stored");

    // A DPT depth is taken from the talker II in capitals alone, and when the depth field is not
    // empty. The other rows each break one of these conditions.
    QTest::newRow("II") << "II" << "12.3,0.5,100" << true;
    QTest::newRow("SD") << "SD" << "12.3,0.5,100" << false;
    QTest::newRow("ii in lower case") << "ii" << "12.3,0.5,100" << false;
    QTest::newRow("II without depth") << "II" << ",0.5,100" << false;
}

void tst_depthhandlers::dptTakesOnlyTheSpeedLogsDepth()
{
    QFETCH(QString, talker);
    QFETCH(QString, fields);
    QFETCH(bool, stored);

    HandlerDpt handler;
    handler.handleReceivedMessage(received(talker, QStringLiteral("DPT"), fields).get());

    if (!stored) {
        // A refused sentence leaves no field valid at all, its offset and range included.
        QCOMPARE(validFields(), QStringList());
        return;
    }
    // The depth has a field of its own, apart from the transducer depth of DBT. The offset 0.5 and
    // the range 100 are not stored.
    QCOMPARE(validFields(), QStringList{"DepthBlwTransducerMetersFromLOG"});
    QCOMPARE(depth("DepthBlwTransducerMetersFromLOG"), 12.3);
}

void tst_depthhandlers::depthSentencesWriteTheirOwnValues()
{
    HandlerDbt dbt;
    HandlerDbs dbs;
    HandlerDbk dbk;

    dbt.handleReceivedMessage(received("SD", "DBT", "25.9,f,7.9,M,4.3,F").get());
    // Empty depths leave the values of the last sentence that carried them.
    dbt.handleReceivedMessage(received("II", "DBT", ",f,7.5,M,,F").get());
    // Feet and fathoms come from the first sentence, metres from the second. Both talkers, SD and
    // II, are accepted for DBT.
    QCOMPARE(depth("DepthBlwTransducerFeet"), 25.9);
    QCOMPARE(depth("DepthBlwTransducerMeters"), 7.5);
    QCOMPARE(depth("DepthBlwTransducerFathoms"), 4.3);

    dbk.handleReceivedMessage(received("SD", "DBK", "20.3,f,6.2,M,3.4,F").get());
    dbs.handleReceivedMessage(received("SD", "DBS", ",f,9.2,M,,F").get());
    // The keel depth 6.2 and the surface depth 9.2 leave the transducer depth alone.
    QCOMPARE(depth("DepthBlwTransducerMeters"), 7.5);
    QCOMPARE(depth("DepthBlwKeelMeters"), 6.2);
    // Seven of nine depths are valid, because DBS carried metres but neither feet nor fathoms.
    QCOMPARE(validFields(), (QStringList{"DepthBlwKeelFathoms", "DepthBlwKeelFeet", "DepthBlwKeelMeters",
                                         "DepthBlwSurfaceMeters", "DepthBlwTransducerFathoms",
                                         "DepthBlwTransducerFeet", "DepthBlwTransducerMeters"}));
}

void tst_depthhandlers::unitLetterOtherThanTheSchemaDropsTheSentence_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("error");

    // Two letters already break the length limit, so the error differs from that of a single wrong
    // letter.
    QTest::newRow("ft for feet") << "25.9,ft,7.9,M,4.3,F" << int(FieldLengthError);
    // Letters are compared with their case: F stands for fathoms and is refused in the place of
    // feet.
    QTest::newRow("F for feet") << "25.9,F,7.9,M,4.3,F" << int(InvalidValueError);
    QTest::newRow("m for metres") << "25.9,f,7.9,m,4.3,F" << int(InvalidValueError);
    // A depth may be empty, its unit letter may not.
    QTest::newRow("no fathoms letter") << "25.9,f,7.9,M,4.3," << int(InvalidValueError);
}

void tst_depthhandlers::unitLetterOtherThanTheSchemaDropsTheSentence()
{
    QFETCH(QString, fields);
    QFETCH(int, error);

    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage("SD", "DBT"));
    // The message is parsed directly, without a handler, so the error code itself can be compared.
    QCOMPARE(message->deserializeParamaters(fields), error);
}

void tst_depthhandlers::outgoingSentences()
{
    HandlerDbt dbt;
    HandlerDpt dpt;
    // Without any valid depth the unit letters are still written.
    QCOMPARE(dbt.getSentencesToSend(), QStringList{"$SDDBT,,f,,M,,F*28\r\n"});

    dbt.handleReceivedMessage(received("II", "DBT", ",f,7.46,M,,F").get());
    // Set directly, since a received DPT does not store its range.
    static_cast<ValidatedFloatProperty *>(NmeaData::getInstance()->field("MaximumRangeScale"))->setValue(120.0);
    // Depths go out with one decimal, 7.46 as 7.5, while the field keeps the full value.
    QCOMPARE(dbt.getSentencesToSend(), QStringList{"$SDDBT,,f,7.5,M,,F*04\r\n"});
    // DPT sends the metres that DBT stored, an empty offset and the range without decimals.
    QCOMPARE(dpt.getSentencesToSend(), QStringList{"$SDDPT,7.5,,120*64\r\n"});
}

QTEST_GUILESS_MAIN(tst_depthhandlers)
#include "tst_depthhandlers.moc"
