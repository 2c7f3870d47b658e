/*
 * Checks how received ZDA and DTM sentences fill the shared navigation data and what the handlers
 * write back out. A sentence is given to a handler and its effect is read from the NmeaData
 * singleton, which has a current ZDA record and separate ZDA and DTM records for sources 1 and 2.
 * The outgoing ZDA takes time and date from ApplicationClock and its zone from reception. All this
 * state outlives a single test, so init and cleanup put back what they can, and the clock test
 * must stay first, as Qt Test runs slots in declaration order.
 */
#include "app/applicationclock.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/handlerdtm.h"
#include "nmea/sentences/handlergga.h"
#include "nmea/sentences/handlerzda.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/navigationdatareset.h"
#include "support/receivedsentence.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

// Fields are stored as dynamic properties holding pointers. The name must be that of an existing
// int field, because the pointer is used unchecked.
int intOf(const QObject *holder, const char *name)
{
    return holder->property(name).value<ValidatedIntProperty *>()->value();
}

QString textOf(const QObject *holder, const char *name)
{
    return holder->property(name).value<ValidatedStringProperty *>()->value();
}


// The fields of a complete outgoing sentence, without address and checksum.
QStringList fieldsOf(const QString &sentence)
{
    // Cutting at the asterisk also drops the CR LF, and mid(1) drops the address:
    // "$SDZDA,,,,,,*48" gives six empty strings.
    return sentence.section(QLatin1Char('*'), 0, 0).split(QLatin1Char(',')).mid(1);
}

// hhmmss of a time, as ZDA writes it.
QString hhmmss(const QDateTime &utc)
{
    // The fraction is a fixed zero, so 08:27:10 becomes "082710.0" whatever its milliseconds are.
    return utc.toUTC().toString(QStringLiteral("HHmmss")) + QStringLiteral(".0");
}

// Kept in name order, because comparing string lists is sensitive to order.
const QStringList allZdaFields{"Day", "LocalHoursOffset", "LocalMinutesOffset", "Month", "Utc", "Year"};

} // namespace

class tst_datumtimehandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // First: the clock's "time received" mark cannot be taken back in a process.
    void outgoingZdaFollowsTheClock();
    void outgoingZoneOnlyWhileTheReceivedOneIsValid();
    void zdaZone_data();
    void zdaZone();
    void zoneOfZeroKeepsTheStoredZone();
    void zdaFillsItsSourceAndTheCurrentRecord_data();
    void zdaFillsItsSourceAndTheCurrentRecord();
    void dtmFillsItsSourceOnly_data();
    void dtmFillsItsSourceOnly();
};

void tst_datumtimehandlers::init()
{
    // The handlers write into a singleton, so fields left valid by one test would show up in the
    // next.
    NavigationDataReset::invalidateAll();
}

void tst_datumtimehandlers::cleanup()
{
    // Sending ZDA depends on the clock's validity, which would otherwise carry over into the next
    // test.
    ApplicationClock::setUtcValid(false);
}

void tst_datumtimehandlers::outgoingZdaFollowsTheClock()
{
    // The expectations below start from a clock that is neither valid nor marked as having
    // received a time.
    QVERIFY(!ApplicationClock::isUtcValid() && !ApplicationClock::isTimeReceived());
    HandlerZda handler;
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZDA,,,,,,*48\r\n"});

    // A clock set from the network, but no time received: the time goes out without the date.
    ApplicationClock::setUtc(QDateTime(QDate(2001, 2, 3), QTime(8, 27, 10), Qt::UTC), false);
    ApplicationClock::setUtcValid(true);
    // The clock keeps running, so the second may change while the sentence is built. Reading it
    // before and after leaves two acceptable times.
    QDateTime before = ApplicationClock::currentUtc();
    QStringList fields = fieldsOf(handler.getSentencesToSend().value(0));
    QDateTime after = ApplicationClock::currentUtc();
    QVERIFY2(fields.value(0) == hhmmss(before) || fields.value(0) == hhmmss(after), qPrintable(fields.value(0)));
    // These are day, month, year, zone hours and zone minutes.
    QCOMPARE(fields.mid(1), (QStringList{"", "", "", "", ""}));

    // The second argument now marks the time as received, and that alone brings the date into the
    // sentence.
    ApplicationClock::setUtc(QDateTime(QDate(2001, 2, 3), QTime(8, 27, 10), Qt::UTC), true);
    before = ApplicationClock::currentUtc();
    fields = fieldsOf(handler.getSentencesToSend().value(0));
    after = ApplicationClock::currentUtc();
    QVERIFY2(fields.value(0) == hhmmss(before) || fields.value(0) == hhmmss(after), qPrintable(fields.value(0)));
    QCOMPARE(fields.mid(1), (QStringList{"03", "02", "2001", "", ""}));

    // An invalid clock leaves the sentence as it was last filled.
    ApplicationClock::setUtcValid(false);
    // The time field is left out here. Day, month and year are still those of the fill before.
    QCOMPARE(fieldsOf(handler.getSentencesToSend().value(0)).mid(1), (QStringList{"03", "02", "2001", "", ""}));
}

void tst_datumtimehandlers::outgoingZoneOnlyWhileTheReceivedOneIsValid()
{
    // With an invalid clock the sentence would not be filled again, and the expiry of the zone
    // could not be seen in it.
    ApplicationClock::setUtcValid(true);
    HandlerZda handler;
    handler.handleReceivedMessage(receivedSentenceText("$GPZDA,082710.00,16,09,2024,-05,30").get());
    // Fields 4 and 5 are the zone. The hours are written as a number, so "-05" comes back as "-5".
    QCOMPARE(fieldsOf(handler.getSentencesToSend().value(0)).mid(4), (QStringList{"-5", "30"}));

    // The zone survives 15 timeouts and is gone after the sixteenth. The sentence requested in
    // between does not renew it.
    TimerDriver::fire(ValidatedProperty::validityTimer(), 15);
    QCOMPARE(fieldsOf(handler.getSentencesToSend().value(0)).mid(4), (QStringList{"-5", "30"}));
    TimerDriver::fire(ValidatedProperty::validityTimer(), 1);
    QCOMPARE(fieldsOf(handler.getSentencesToSend().value(0)).mid(4), (QStringList{"", ""}));
}

void tst_datumtimehandlers::zdaZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("offsetSeconds");

    // ZDA gives the zone as what is added to local time to reach UTC, so the offset has the
    // opposite sign. The minutes share the sign of the hours: -05,30 is -(-(5 * 3600 + 30 * 60)) =
    // 19800.
    QTest::newRow("-05 30") << "-05,30" << 19800;
    QTest::newRow("02 00") << "02,00" << -7200;
    // Hours without a minus sign leave the minutes positive, even when the hours are zero: -(30 *
    // 60) = -1800.
    QTest::newRow("00 30") << "00,30" << -1800;
    QTest::newRow("-13 00") << "-13,00" << 46800;
}

void tst_datumtimehandlers::zdaZone()
{
    QFETCH(QString, zone);
    QFETCH(int, offsetSeconds);

    HandlerZda handler;
    handler.handleReceivedMessage(receivedSentenceText("$GPZDA,235959.99,31,12,2023," + zone).get());

    ZdaData *current = NmeaData::getInstance()->zdaData();
    QVERIFY(current->isValid());
    QCOMPARE(current->localZoneOffsetSeconds(), offsetSeconds);
    // The fraction .99 is cut off, not rounded. Rounding up would move this time into the next
    // year.
    QCOMPARE(current->toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC));
    const QDateTime local = current->toLocalDateTime();
    // The local time carries its own offset and stays the same instant: for -05,30 it reads
    // 05:29:59 on 1 January 2024.
    QCOMPARE(local.offsetFromUtc(), offsetSeconds);
    QCOMPARE(local.toUTC(), current->toDateTime());
}

void tst_datumtimehandlers::zoneOfZeroKeepsTheStoredZone()
{
    NmeaData *data = NmeaData::getInstance();
    HandlerZda handler;
    handler.handleReceivedMessage(receivedSentenceText("$GPZDA,082710.00,16,09,2024,-05,30").get());
    // Same handler, new time and date, but a zone of 00,00. The time and date are replaced while
    // the offset from the first sentence stays.
    handler.handleReceivedMessage(receivedSentenceText("$GPZDA,201530.00,04,07,2025,00,00").get());

    // The current record and the record of source 2, which the default port feeds, must both keep
    // the zone.
    for (ZdaData *record : {data->zdaData(), data->gpsZdaData(2)}) {
        QCOMPARE(validFields(record), allZdaFields);
        QCOMPARE(record->toDateTime(), QDateTime(QDate(2025, 7, 4), QTime(20, 15, 30), Qt::UTC));
        QCOMPARE(record->localZoneOffsetSeconds(), 19800);
    }

    // Without a zone ever received, a zone of 00 00 is no zone.
    NavigationDataReset::invalidateAll();
    handler.handleReceivedMessage(receivedSentenceText("$GPZDA,201531.00,04,07,2025,00,00").get());
    QCOMPARE(validFields(data->zdaData()), (QStringList{"Day", "Month", "Utc", "Year"}));
    // Time and date alone do not make the record valid; the zone is needed too.
    QVERIFY(!data->zdaData()->isValid());
}

void tst_datumtimehandlers::zdaFillsItsSourceAndTheCurrentRecord_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("source");

    // Serial_1 feeds source 1, the other ports tried here feed source 2.
    QTest::newRow("Serial_1") << "Serial_1" << 1;
    QTest::newRow("UDP") << "UDP" << 2;
    QTest::newRow("Serial_3") << "Serial_3" << 2;
}

void tst_datumtimehandlers::zdaFillsItsSourceAndTheCurrentRecord()
{
    QFETCH(QString, port);
    QFETCH(int, source);

    NmeaData *data = NmeaData::getInstance();
    // The spy is set up before the sentence is handled, so that it sees the one signal sent for
    // the whole sentence rather than one per field.
    QSignalSpy updated(data->zdaData(), &ZdaData::signalDateTimeUpdated);
    HandlerZda handler;
    handler.handleReceivedMessage(receivedSentenceText("$GPZDA,082710.00,16,09,2024,-05,30", port).get());

    QCOMPARE(updated.size(), 1);
    QCOMPARE(validFields(data->zdaData()), allZdaFields);
    QCOMPARE(validFields(data->gpsZdaData(source)), allZdaFields);
    // With sources 1 and 2, 3 - source is the other one, and it must stay empty.
    QCOMPARE(validFields(data->gpsZdaData(3 - source)), QStringList());
    QCOMPARE(intOf(data->gpsZdaData(source), "Year"), 2024);
    // The handler exposes the current record, whichever source the sentence came from.
    QCOMPARE(handler.getDataObject(), data->zdaData());
}

void tst_datumtimehandlers::dtmFillsItsSourceOnly_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("source");

    QTest::newRow("Serial_1") << "Serial_1" << 1;
    QTest::newRow("Serial_2") << "Serial_2" << 2;
    QTest::newRow("UDP") << "UDP" << 2;
}

void tst_datumtimehandlers::dtmFillsItsSourceOnly()
{
    QFETCH(QString, port);
    QFETCH(int, source);

    NmeaData *data = NmeaData::getInstance();
    HandlerGga gga;
    // A position in the north and east comes first, so that the S and W of the datum sentence
    // would show if they reached the fields of the same names in the navigation data.
    gga.handleReceivedMessage(receivedSentenceText("$GPGGA,123519.00,5930.5000,N,01803.2000,E,1,08,0.9,545.4,M,46.9,M,,").get());
    const QStringList navigationBefore = validFields(data);
    QSignalSpy spy(data, &NmeaData::dtmReceived);
    HandlerDtm handler;

    // The second field is empty, which is why seven of the eight fields turn valid below.
    const QString sentence = QStringLiteral("$GPDTM,999,,0.08,S,0.07,W,-47.7,W84");
    handler.handleReceivedMessage(receivedSentenceText(sentence, port).get());

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    DtmData *record = data->gpsDtmData(source);
    QCOMPARE(validFields(record), (QStringList{"AltitudeOffset", "EastOrWest", "LatitudeOffset", "LocalDatum",
                                               "LongitudeOffset", "NorthOrSouth", "ReferenceDatum"}));
    // The altitude offset is held as text and keeps its digits as received.
    QCOMPARE(textOf(record, "AltitudeOffset"), QStringLiteral("-47.7"));
    QCOMPARE(validFields(data->gpsDtmData(3 - source)), QStringList());
    // The datum's offset directions are not the position's hemispheres.
    QCOMPARE(validFields(data), navigationBefore);
    QCOMPARE(textOf(data, "NorthOrSouth"), QStringLiteral("N"));
    QCOMPARE(textOf(data, "EastOrWest"), QStringLiteral("E"));
    QCOMPARE(handler.getDataObject(), data);
    // The sentence goes out again with the received values under the talker SD, for either source.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDDTM,999,,0.08,S,0.07,W,-47.7,W84*14\r\n"});
}

QTEST_GUILESS_MAIN(tst_datumtimehandlers)
#include "tst_datumtimehandlers.moc"
