#include "nmea/sentences/handlerpvrlpair.h"

#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "net450/receivedtext.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/msgpvrlpair.h"
#include "nmea/sentences/msgpvrlsfiack.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "PAIR",
                                           &NmeaHandlerRegistration::create<HandlerPvrlPair>);

const QString Pair = QStringLiteral("P");
const QString Unpair = QStringLiteral("U");

} // namespace

HandlerPvrlPair::HandlerPvrlPair(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("PAIR"), false, parent, true)
    , pairTimer(this)
    , unpairTimer(this)
    , answerWindow(this)
{
    addExtraOutputPort(UDP);
    for (QTimer *timer : {&pairTimer, &unpairTimer}) {
        timer->setInterval(m_repeatIntervalMs);
        timer->setSingleShot(true);
    }
    // Never early: pair sentences go no faster than one a repeat interval.
    pairTimer.setTimerType(Qt::PreciseTimer);
    answerWindow.setInterval(m_answerWindowMs);
    answerWindow.setSingleShot(true);
    const SystemInformation *identity = SystemInformation::getInstance();
    if (!identity->softwareIsCu)
        return;
    // A multi-system display on Linux is paired by its system chooser instead.
    if (!(identity->isTarnScreen && identity->platformIsLinux))
        connect(UnitSettings::display(), &CU_R550_Setup::PairedSFIChanged, this, &HandlerPvrlPair::pairedSfiChanged);
    connect(&pairTimer, &QTimer::timeout, this, &HandlerPvrlPair::pairIntervalEnded);
    connect(&unpairTimer, &QTimer::timeout, this, &HandlerPvrlPair::sendUnpairMessage);
}

QString HandlerPvrlPair::pairSentence(const QString &source, const QString &destination, const QString &pairDevices)
{
    MsgPvrlPair message;
    UnitSettings::setText(&message, "SourceSfi", source);
    UnitSettings::setText(&message, "DestinationSfi", destination);
    UnitSettings::setText(&message, "PairDevices", pairDevices);
    return message.getCompleteSentence();
}

void HandlerPvrlPair::pairedSfiChanged()
{
    pairAcknowledged = false;
    unpairAcknowledged = false;
    pairSendCount = 0;
    unpairSendCount = 0;

    const CU_R550_Setup *display = UnitSettings::display();
    const QString local = display->getLocalSFI();
    const QString paired = display->getPairedSFI();
    const QString previous = display->getPreviousPairedSFI();
    // With no previous junction box there is nobody to release, and an unpair
    // to an empty SFI would only go unanswered ten times.
    if (paired != previous && !previous.isEmpty()) {
        unpairMessage = pairSentence(local, previous, Unpair);
        // Within the interval of the last unpair sentence the series begins
        // at its end: start announcements in a row send no faster.
        if (!unpairTimer.isActive())
            sendUnpairMessage();
    } else {
        unpairTimer.stop();
    }
    pairMessage = pairSentence(local, paired, Pair);
    pairDestination = paired;
    ESDataClass::getInstance()->initReceivedTimestampHashes();
    pairSeriesRunning = true;
    // Within the interval of the last pair sentence the series begins at its end.
    if (!pairTimer.isActive())
        sendPairMessage();
}

void HandlerPvrlPair::pairIntervalEnded()
{
    if (pairSeriesRunning)
        sendPairMessage();
    else if (pairRequestWaiting)
        sendPairRequestNow();
}

void HandlerPvrlPair::sendPairMessage()
{
    if (pairAcknowledged || pairSendCount >= m_maximumSends) {
        pairAcknowledged = false;
        pairSendCount = 0;
        pairSeriesRunning = false;
        // A request that waited for this step goes out in its place.
        if (pairRequestWaiting)
            sendPairRequestNow();
        return;
    }
    ++pairSendCount;
    // The series' sentence answers a waiting request too.
    if (pairRequestWaiting) {
        pairRequestWaiting = false;
        ESDataClass::getInstance()->initReceivedTimestampHashes();
    }
    sendPair(pairMessage, pairDestination);
}

void HandlerPvrlPair::sendPair(const QString &sentence, const QString &destination)
{
    answerWindow.start();
    emit aboutToSendPairMsg();
    emit connectionStarting(destination);
    sendPreparedMessageOverEnabledPorts(sentence);
    // From the moment it has gone.
    pairTimer.start();
}

void HandlerPvrlPair::sendUnpairMessage()
{
    if (unpairAcknowledged || unpairSendCount >= m_maximumSends) {
        unpairAcknowledged = false;
        unpairSendCount = 0;
        return;
    }
    ++unpairSendCount;
    sendPreparedMessageOverEnabledPorts(unpairMessage);
    unpairTimer.start();
}

void HandlerPvrlPair::setPairAcknowledged()
{
    pairAcknowledged = true;
    pairSendCount = 0;
}

void HandlerPvrlPair::setUnpairAcknowledged()
{
    unpairAcknowledged = true;
    unpairSendCount = 0;
}

void HandlerPvrlPair::sendPairRequest()
{
    // A failure that repeats as fast as the junction box answers must not
    // make the requests as fast.
    if (pairTimer.isActive()) {
        pairRequestWaiting = true;
        return;
    }
    sendPairRequestNow();
}

void HandlerPvrlPair::sendPairRequestNow()
{
    pairRequestWaiting = false;
    ESDataClass::getInstance()->initReceivedTimestampHashes();
    const CU_R550_Setup *display = UnitSettings::display();
    const QString paired = display->getPairedSFI();
    sendPair(pairSentence(display->getLocalSFI(), paired, Pair), paired);
}

void HandlerPvrlPair::handleReceivedMessage(NmeaMessage *received)
{
    if (!received || !SystemInformation::getInstance()->softwareIsJb)
        return;
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    if (UnitSettings::text(received, "DestinationSfi") != sfis->pairedSourceSfi())
        return;
    const QString pairDevices = UnitSettings::text(received, "PairDevices");
    const QString source = UnitSettings::text(received, "SourceSfi");
    // Without a sender there is nobody to connect, acknowledge or send the setup to.
    if (source.isEmpty()) {
        received->logReceived(QStringLiteral("PAIR without a source SFI"),
                              QStringLiteral("PAIR without a source SFI from ") + UnitSettings::sender(received)
                                  + QStringLiteral(" ignored"));
        return;
    }
    received->logReceived(QStringLiteral("PAIR"), QStringLiteral("PAIR: ") + ReceivedText::excerpt(pairDevices)
                                                    + QStringLiteral(" ; SFI: ") + ReceivedText::excerpt(source));
    if (pairDevices == Pair)
        sfis->connectSfi(source);
    else
        sfis->disconnectSfi(source);

    MsgPvrlSfiAck acknowledgement;
    UnitSettings::setText(&acknowledgement, "SourceSfi", sfis->pairedSourceSfi());
    UnitSettings::setText(&acknowledgement, "DestinationSfi", source);
    UnitSettings::setText(&acknowledgement, "MessageTypeToAck", QStringLiteral("PAIR"));
    UnitSettings::setText(&acknowledgement, "OptionalDescription", pairDevices);
    if (NmeaHandler *sfiAck = NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"),
                                                                               QStringLiteral("SFIACK")))
        sfiAck->sendPreparedMessageOverEnabledPorts(acknowledgement.getCompleteSentence());

    if (pairDevices == Pair)
        ESDataClass::getInstance()->getESSetup()->serializeAndSend({source});
}
