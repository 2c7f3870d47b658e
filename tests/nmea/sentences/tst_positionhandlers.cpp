/*
 * Feeds complete GGA, GLL, VTG and RMC sentences to their handlers and checks which are accepted,
 * what then becomes valid in the shared NmeaData object, and what the handlers send out
 * afterwards. The data-driven tests vary the fields that decide acceptance and keep the position
 * the same, so a refusal can be traced to one value. NmeaData is a singleton that outlives each
 * test, so init() invalidates it before every row, while handlers are built afresh. Spies and log
 * captures have to exist before the sentence is handled, or they miss its effects.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlergga.h"
#include "nmea/sentences/handlergll.h"
#include "nmea/sentences/handlerrmc.h"
#include "nmea/sentences/handlervtg.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/rmcdata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "app/ratelimitedlog.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/navigationdatareset.h"
#include "support/receivedsentence.h"

#include <QtTest>

#include <memory>

namespace {

// The property holds a pointer to a ValidatedFloatProperty, not a number. The name has to be that
// of an existing float property, because the pointer is used without a null check.
double floatOf(const QObject *holder, const char *name)
{
    return holder->property(name).value<ValidatedFloatProperty *>()->value();
}


// Kept in alphabetical order: the GLL test compares this list directly with validFields(), and
// QStringList equality depends on order.
const QStringList positionFields{"EastOrWest", "Latitude", "Longitude", "NorthOrSouth", "UtcOfPosition"};

// Works on its own copy and sorts after merging, since added names can fall anywhere. With
// CourseOverGroundTrue and SpeedOverGroundKnots, the first goes to the front and the second
// between NorthOrSouth and UtcOfPosition.
QStringList positionFieldsAnd(QStringList more)
{
    more += positionFields;
    more.sort();
    return more;
}

} // namespace

class tst_positionhandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void ggaTakesOnlyRealFixes_data();
    void ggaTakesOnlyRealFixes();
    void gllNeedsStatusAndMode_data();
    void gllNeedsStatusAndMode();
    void vtgNeedsAMode_data();
    void vtgNeedsAMode();
    void rmcIsTestedInOrder_data();
    void rmcIsTestedInOrder();
    void rmcFillsTheRecordOfItsSource_data();
    void rmcFillsTheRecordOfItsSource();
    void refusedSentenceKeepsTheLastAcceptedForOutput();
    void receiverWithoutFixWritesOneLinePerPeriod();
};

// The log limiter is one shared instance, so it is set once, ahead of all rows. rmcIsTestedInOrder
// expects the same refusal text in every refused row, which a summary period would hold back.
void tst_positionhandlers::initTestCase()
{
    // Each row reads its own line.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
}

void tst_positionhandlers::init()
{
    // Qt Test calls this before each data row. Without it, fields made valid by an accepted row
    // would still be valid in the next one and break its check for an empty list.
    NavigationDataReset::invalidateAll();
}

void tst_positionhandlers::ggaTakesOnlyRealFixes_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("accepted");

    const QString gga = QStringLiteral("$GPGGA,123519.00,5930.5000,N,01803.2000,E,%1,08,0.9,545.4,M,46.9,M,,");
    // Qualities 1 to 5 count as a fix; 0, 6, 7 and 8 are refused although the position fields are
    // filled in just the same.
    for (int quality = 0; quality <= 8; ++quality)
        QTest::addRow("quality %d", quality) << gga.arg(quality) << (quality >= 1 && quality <= 5);
    // Ends after the fifth data field, so there is no quality to read. A missing quality has to be
    // refused like a bad one.
    QTest::newRow("too short to carry the quality") << "$GPGGA,123519.00,5930.5000,N,01803.2000,E" << false;
}

void tst_positionhandlers::ggaTakesOnlyRealFixes()
{
    QFETCH(QString, sentence);
    QFETCH(bool, accepted);

    NmeaData *data = NmeaData::getInstance();
    QSignalSpy spy(data, &NmeaData::ggaReceived);
    HandlerGga handler;
    handler.handleReceivedMessage(receivedSentenceText(sentence).get());

    // The signal is emitted once for a refused sentence too, so its count says nothing about
    // acceptance; isMessageValid() does.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(handler.isMessageValid(), accepted);
    if (!accepted) {
        QCOMPARE(validFields(data), QStringList());
        QCOMPARE(handler.getStoredSentence(), QString());
        return;
    }
    QCOMPARE(validFields(data), positionFieldsAnd({"HorizontalDilutionOfPrecision", "NumberOfSatellitesInUse"}));
    // Latitude and longitude keep the degrees-and-minutes form of the sentence: 5930.5 means 59
    // degrees 30.5 minutes, not 59.5 degrees.
    QCOMPARE(floatOf(data, "Latitude"), 5930.5);
    QCOMPARE(floatOf(data, "Longitude"), 1803.2);
    QCOMPARE(data->property("NumberOfSatellitesInUse").value<ValidatedIntProperty *>()->value(), 8);
    // The stored sentence has no header: section() from index 1 drops "$GPGGA" and its comma,
    // leaving text that starts at "123519.00".
    QCOMPARE(handler.getStoredSentence(), sentence.section(QLatin1Char(','), 1));
}

void tst_positionhandlers::gllNeedsStatusAndMode_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("accepted");

    // Both conditions must hold: status A, and mode A or D. The next rows break one of them at a
    // time.
    QTest::newRow("A, A") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A,A" << true;
    QTest::newRow("A, D") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A,D" << true;
    QTest::newRow("A, E") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A,E" << false;
    QTest::newRow("V, A") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,V,A" << false;
    // Without the mode field the sentence is treated as mode N, so status A alone is not enough.
    QTest::newRow("six fields: mode N") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A" << false;
}

void tst_positionhandlers::gllNeedsStatusAndMode()
{
    QFETCH(QString, sentence);
    QFETCH(bool, accepted);

    HandlerGll handler;
    handler.handleReceivedMessage(receivedSentenceText(sentence).get());

    QCOMPARE(handler.isMessageValid(), accepted);
    QCOMPARE(validFields(NmeaData::getInstance()), accepted ? positionFields : QStringList());
}

void tst_positionhandlers::vtgNeedsAMode_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("accepted");

    const QString vtg = QStringLiteral("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,%1");
    // VTG has no status field, so the mode alone decides.
    for (const char *mode : {"A", "D", "P"})
        QTest::addRow("mode %s", mode) << vtg.arg(QLatin1String(mode)) << true;
    for (const char *mode : {"E", "M", "S", "N"})
        QTest::addRow("mode %s", mode) << vtg.arg(QLatin1String(mode)) << false;
    QTest::newRow("eight fields: mode N") << "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K" << false;
}

void tst_positionhandlers::vtgNeedsAMode()
{
    QFETCH(QString, sentence);
    QFETCH(bool, accepted);

    NmeaData *data = NmeaData::getInstance();
    QSignalSpy spy(data, &NmeaData::vtgReceived);
    HandlerVtg handler;
    handler.handleReceivedMessage(receivedSentenceText(sentence).get());

    QCOMPARE(spy.size(), 1);
    // vtgReceived is emitted for refused sentences as well, and its first argument carries the
    // verdict.
    QCOMPARE(spy.at(0).at(0).toBool(), accepted);
    QCOMPARE(handler.isMessageValid(), accepted);
    if (!accepted) {
        QCOMPARE(validFields(data), QStringList());
        return;
    }
    QCOMPARE(validFields(data), (QStringList{"CourseOverGroundMagnetic", "CourseOverGroundTrue",
                                             "SpeedOverGroundKmPerH", "SpeedOverGroundKnots"}));
    QCOMPARE(floatOf(data, "CourseOverGroundTrue"), 54.7);
    QCOMPARE(floatOf(data, "SpeedOverGroundKmPerH"), 10.2);
}

void tst_positionhandlers::rmcIsTestedInOrder_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("navigationalStatus");
    QTest::addColumn<bool>("accepted");

    // The navigational status column brings its own leading comma. An empty string therefore
    // removes the whole field, as in the last row, instead of leaving an empty one behind.
    QTest::newRow("A A S") << "A" << "A" << ",S" << true;
    QTest::newRow("A D C") << "A" << "D" << ",C" << true;
    QTest::newRow("A F U") << "A" << "F" << ",U" << true;
    QTest::newRow("A P S") << "A" << "P" << ",S" << true;
    QTest::newRow("A R S") << "A" << "R" << ",S" << true;
    QTest::newRow("navigational status V") << "A" << "A" << ",V" << false;
    QTest::newRow("status V") << "V" << "A" << ",S" << false;
    for (const char *mode : {"E", "M", "N", "S"})
        QTest::addRow("mode %s", mode) << "A" << mode << ",S" << false;
    QTest::newRow("no navigational status") << "A" << "A" << "" << false;
}

void tst_positionhandlers::rmcIsTestedInOrder()
{
    QFETCH(QString, status);
    QFETCH(QString, mode);
    QFETCH(QString, navigationalStatus);
    QFETCH(bool, accepted);

    NmeaData *data = NmeaData::getInstance();
    QSignalSpy spy(data, &NmeaData::rmcReceived);
    HandlerRmc handler;
    MessageCapture capture;
    // The three-argument arg() fills all markers in one pass. The first row gives
    // "$GPRMC,123519.00,A,..." ending in "3.1,W,A,S".
    handler.handleReceivedMessage(receivedSentenceText(QStringLiteral("$GPRMC,123519.00,%1,5930.5000,N,01803.2000,E,12.5,054.7,230394,3.1,W,%2%3")
                                               .arg(status, mode, navigationalStatus))
                                      .get());

    QCOMPARE(handler.isMessageValid(), accepted);
    QCOMPARE(capture.contains("RMC NOT valid!"), !accepted);
    if (!accepted) {
        // Unlike GGA and VTG, a refused RMC emits no signal at all, and it leaves the RMC record
        // untouched as well as the navigation data.
        QCOMPARE(spy.size(), 0);
        QCOMPARE(validFields(data), QStringList());
        QCOMPARE(validFields(data->gpsRmcData(2)), QStringList());
        return;
    }
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(validFields(data), positionFieldsAnd({"CourseOverGroundTrue", "SpeedOverGroundKnots"}));
}

void tst_positionhandlers::rmcFillsTheRecordOfItsSource_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("source");

    // Only the exact name Serial_1 selects record 1. Add_Serial_1 contains that text but belongs
    // to record 2, so matching on part of the name would fail here.
    QTest::newRow("Serial_1") << "Serial_1" << 1;
    QTest::newRow("Serial_2") << "Serial_2" << 2;
    QTest::newRow("UDP") << "UDP" << 2;
    QTest::newRow("Add_Serial_1") << "Add_Serial_1" << 2;
}

void tst_positionhandlers::rmcFillsTheRecordOfItsSource()
{
    QFETCH(QString, port);
    QFETCH(int, source);

    NmeaData *data = NmeaData::getInstance();
    HandlerRmc handler;
    handler.handleReceivedMessage(
        receivedSentenceText("$GPRMC,123519.00,A,5930.5000,S,01803.2000,W,12.5,054.7,230394,,,A,S", port).get());

    RmcData *record = data->gpsRmcData(source);
    // Sources are 1 and 2, so 3 - source is the other record, which must stay empty.
    QCOMPARE(validFields(data->gpsRmcData(3 - source)), QStringList());
    // The two magnetic variation fields are empty in the sentence, so they are not among the valid
    // ones.
    QCOMPARE(validFields(record), (QStringList{"CourseOverGroundTrue", "Date", "EastOrWest", "Latitude", "Longitude",
                                               "ModeIndicator", "NavigationalStatus", "NorthOrSouth", "SpeedOverGroundKnots",
                                               "Status", "UtcOfPosition"}));
    QCOMPARE(record->property("Date").value<ValidatedIntProperty *>()->value(), 230394);
    // The position reaches the navigation data whatever the source.
    QCOMPARE(floatOf(data, "Latitude"), 5930.5);
    // The sentence says S, so the decimal value is negative: 59 + 30.5 / 60 is about 59.5083,
    // giving -59.5083. The Latitude field itself stays positive, with the sign held in
    // NorthOrSouth.
    QCOMPARE(data->latitudeDegrees(), -(59 + 30.5 / 60));
    QCOMPARE(handler.getDataObject(), data);
}

void tst_positionhandlers::refusedSentenceKeepsTheLastAcceptedForOutput()
{
    HandlerGga gga;
    // Before anything has been accepted the handler still sends a sentence, with quality 0 and the
    // other fields empty.
    QCOMPARE(gga.getSentencesToSend(), QStringList{"$SDGGA,,,,,,0,,,,,,,,*66\r\n"});
    gga.handleReceivedMessage(receivedSentenceText("$GPGGA,123519.00,5930.5000,N,01803.2000,E,1,08,0.9,545.4,M,46.9,M,,").get());
    gga.handleReceivedMessage(receivedSentenceText("$GPGGA,123520.00,5930.5100,N,01803.2100,E,0,00,,,,,,,").get());
    // The second sentence had quality 0, so the output keeps the time and position of the first.
    // The talker becomes SD, which also changes the checksum.
    QCOMPARE(gga.getSentencesToSend(),
             QStringList{"$SDGGA,123519.00,5930.5000,N,01803.2000,E,1,08,0.9,545.4,M,46.9,M,,*69\r\n"});

    HandlerRmc rmc;
    MessageCapture capture;
    rmc.handleReceivedMessage(receivedSentenceText("$GPRMC,123519.00,A,5930.5000,N,01803.2000,E,12.5,054.7,230394,,,A,S").get());
    // Differs from the accepted one in time, position, speed and course, and is refused for its
    // navigational status V. None of its values may show up in the output.
    rmc.handleReceivedMessage(receivedSentenceText("$GPRMC,123520.00,A,5930.5100,N,01803.2100,E,12.6,054.8,230394,,,A,V").get());
    QCOMPARE(rmc.getSentencesToSend(),
             QStringList{"$SDRMC,123519.00,A,5930.5000,N,01803.2000,E,12.5,054.7,230394,,,A,S*11\r\n"});
}

// A receiver without a fix sends its RMC once a second, every second of the voyage.
void tst_positionhandlers::receiverWithoutFixWritesOneLinePerPeriod()
{
    LimitedLogClock clock;
    HandlerRmc handler;
    MessageCapture capture;
    for (int second = 0; second < 25; ++second) {
        std::unique_ptr<NmeaMessage> rmc = receivedSentenceText(
            QStringLiteral("$GPRMC,123519.00,V,5930.5000,N,01803.2000,E,12.5,054.7,230394,3.1,W,N,V"));
        // The summary lines name their source, and the last check looks for this identifier.
        rmc->setSourceSfi(QStringLiteral("GP0001"));
        handler.handleReceivedMessage(rmc.get());
        clock.advance(1000);
    }
    // The loop ends at 25 s, inside the period opened at 20 s. Its summary is only written once
    // that period has passed.
    clock.passPeriod();

    // In full at 0, 10 and 20 s; the ones between summed up, the last four after the burst.
    QCOMPARE(capture.messages().count(QStringLiteral("RMC NOT valid!")), 3);
    // Refusals add up to 25: three written in full, then summaries standing for 9, 9 and 4.
    // count() matches whole lines and filter() parts of lines, so the two checks do not overlap.
    QCOMPARE(capture.messages().filter(QStringLiteral("more of \"RMC NOT valid\" from GP0001")).size(), 3);
}

QTEST_GUILESS_MAIN(tst_positionhandlers)
#include "tst_positionhandlers.moc"
