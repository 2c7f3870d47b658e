/*
 * Hands PVRLDAT messages straight to a handler and checks both ends of its work: which fields turn
 * valid in the shared record of NmeaData, and which sentence the handler builds from that record.
 * The record is a singleton that outlives each handler, so init invalidates the navigation data
 * before every test and data row.
 */
#include "app/systeminformation.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlerpvrldat.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldatdata.h"
#include "settings/validatedproperty.h"
#include "support/navigationdatareset.h"
#include "support/sentencedatagrams.h"

#include <QtTest>

#include <memory>

using SentenceDatagrams::sentence;

namespace {

// Returns null when the field check refuses the text. The handler takes a raw pointer, so the
// message must stay alive during the call; a temporary in the same statement does.
std::unique_ptr<NmeaMessage> receivedDat(const QString &fields)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("PVRL"), QStringLiteral("DAT")));
    if (message->deserializeParamaters(fields) != SentenceOk)
        return nullptr;
    message->setPort(QStringLiteral("Serial_1"));
    return message;
}

// The entries are not sorted: they come in the order dynamicPropertyNames returns, and the
// expected lists rely on that order.
QStringList validRecord()
{
    QStringList valid;
    const PvrlDatData *record = NmeaData::getInstance()->pvrlDatData();
    for (const QByteArray &name : record->dynamicPropertyNames()) {
        auto *field = record->property(name.constData()).value<ValidatedProperty *>();
        if (field && field->isValid())
            valid.append(QString::fromLatin1(name) + QLatin1Char('=') + field->toString());
    }
    return valid;
}

} // namespace

// Runs as a speed log whose products keep the sensor record.
class tst_speedlogsensorrecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void recordOfSystemOneIsStored();
    void otherSystemsAreDropped_data();
    void otherSystemsAreDropped();
    void recordGoesOutWithoutItsSystemId();
};

void tst_speedlogsensorrecord::initTestCase()
{
    // The flags of the further products come from no identity text; the
    // navigation data reads them when it is first created, which is below.
    SystemInformation::getInstance()->productIsSpeedLogD = true;
    QVERIFY(NmeaData::getInstance()->pvrlDatData());
}

void tst_speedlogsensorrecord::init()
{
    NavigationDataReset::invalidateAll();
}

void tst_speedlogsensorrecord::recordOfSystemOneIsStored()
{
    HandlerPvrlDat handler;
    PvrlDatData *record = NmeaData::getInstance()->pvrlDatData();
    QCOMPARE(handler.getDataObject(), record);
    QCOMPARE(handler.getOutputDataObject(), record);
    QStringList order;
    // As context object it ends both connections when the test returns. It is declared after order
    // and so destroyed first, which keeps later signals of the shared record away from the dead
    // list.
    QObject listener;
    connect(record, &PvrlDatData::updateAvailable, &listener, [&order]() { order.append(QStringLiteral("update")); });
    connect(&handler, &NmeaHandler::validMessageReceived, &listener, [&order]() { order.append(QStringLiteral("valid")); });

    // Nine fields: the system id 1, seven values and an empty last one. The id is not stored and
    // the empty field stays invalid, which leaves the seven entries below.
    handler.handleReceivedMessage(receivedDat(QStringLiteral("1,1.5,8,1.4,7,12.0,0.5,-0.5,")).get());
    QCOMPARE(order, (QStringList{"update", "valid"}));
    QCOMPARE(validRecord(), (QStringList{"FwdSpeed=1.5", "FwdSignalQuality=8", "AftSpeed=1.4", "AftSignalQuality=7",
                                         "Temperature=12.0", "TiltDegX=0.5", "TiltDegY=-0.5"}));
}

void tst_speedlogsensorrecord::otherSystemsAreDropped_data()
{
    QTest::addColumn<QString>("fields");

    QTest::newRow("system 2") << "2,1.5,8,1.4,7,12.0,0.5,-0.5,1.0";
    QTest::newRow("system 4") << "4,1.5,8,1.4,7,12.0,0.5,-0.5,1.0";
}

void tst_speedlogsensorrecord::otherSystemsAreDropped()
{
    QFETCH(QString, fields);

    HandlerPvrlDat handler;
    QSignalSpy update(NmeaData::getInstance()->pvrlDatData(), &PvrlDatData::updateAvailable);
    QSignalSpy valid(&handler, &NmeaHandler::validMessageReceived);
    std::unique_ptr<NmeaMessage> message = receivedDat(fields);
    // Shows that the field check accepts the text, so the silence below is the handler's decision
    // and not a refused message.
    QVERIFY(message);
    handler.handleReceivedMessage(message.get());
    QCOMPARE(update.size() + valid.size(), 0);
    QCOMPARE(validRecord(), QStringList());
}

void tst_speedlogsensorrecord::recordGoesOutWithoutItsSystemId()
{
    HandlerPvrlDat handler;
    // The id arrives as 1 and goes out as 0. The two empty tilt fields stay empty instead of
    // turning into 0.
    handler.handleReceivedMessage(receivedDat(QStringLiteral("1,2.5,6,2.4,5,11.0,,,1.5")).get());
    QCOMPARE(handler.getSentencesToSend(), QStringList{sentence("PVRLDAT,0,2.5,6,2.4,5,11.0,,,1.5")});
}

QTEST_GUILESS_MAIN(tst_speedlogsensorrecord)
#include "tst_speedlogsensorrecord.moc"
