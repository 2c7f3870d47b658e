#include "nmea/sentences/handlerpvrlreboot.h"

#include "app/systemtyperestart.h"
#include "instrument/cu_r550_setup.h"
#include "net450/receivedtext.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/msgpvrlreboot.h"
#include "nmea/sentences/unitsettings.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "REBOOT",
                                           &NmeaHandlerRegistration::create<HandlerPvrlReboot>);

const QString Command = QStringLiteral("C");
const QString Reply = QStringLiteral("R");

} // namespace

HandlerPvrlReboot::HandlerPvrlReboot(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("REBOOT"), false, parent, true)
    , repeatTimer(this)
{
    addExtraOutputPort(UDP);
    repeatTimer.setInterval(m_repeatIntervalMs);
    connect(&repeatTimer, &QTimer::timeout, this, &HandlerPvrlReboot::timerTimeout);
}

void HandlerPvrlReboot::sendReboot(const QString &description)
{
    MsgPvrlReboot message;
    UnitSettings::setText(&message, "SourceSfi", UnitSettings::display()->getLocalSFI());
    UnitSettings::setText(&message, "Description", description);
    sendPreparedMessageOverEnabledPorts(message.getCompleteSentence());
    repeatTimer.start();
}

void HandlerPvrlReboot::timerTimeout()
{
    if (answered) {
        restart();
        return;
    }
    ++sendCount;
    if (sendCount <= m_maximumRepeats)
        sendReboot(Command);
    else
        restart();
}

void HandlerPvrlReboot::restart()
{
    repeatTimer.stop();
    if (!restartApplication(currentNetworkInterfaceName()))
        qDebug() << "REBOOT: the application could not restart itself; it keeps running";
    // Back to idle, so that a failed restart is not retried for ever; after a
    // started one the event loop is ending.
    answered = false;
    sendCount = 0;
    repeatTimer.setInterval(m_repeatIntervalMs);
}

void HandlerPvrlReboot::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString paired = UnitSettings::display()->getPairedSFI();
    if (UnitSettings::text(received, "SourceSfi") != paired)
        return;
    // The payload names the paired unit; over the network the group's sender
    // must be that unit as well, or any station could restart the system.
    if (received->getPort() == portToString(UDP) && received->getSourceSfi() != paired) {
        received->logReceived(QStringLiteral("REBOOT not from the paired unit"),
                              QStringLiteral("REBOOT from ") + ReceivedText::excerpt(received->getSourceSfi())
                                  + QStringLiteral(" ignored: not sent by the paired unit ") + paired);
        return;
    }
    repeatTimer.stop();
    repeatTimer.setInterval(m_answeredIntervalMs);
    answered = true;
    // Only a command is answered: two units answering replies would keep
    // restarting each other's timer and neither would restart.
    if (UnitSettings::text(received, "Description") == Command)
        sendReboot(Reply);
    else
        repeatTimer.start();
}
