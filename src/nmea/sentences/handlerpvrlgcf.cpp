/*
 * Answers a received GCF with two CFGR sentences describing this unit. The received message is
 * only a trigger: configurationReport() reads the current setup objects, takes the junction box or
 * the display as its source, and fills one message object twice. The finished sentences are sent
 * by the CFGR handler, which is looked up in the container on each request.
 */
#include "nmea/sentences/handlerpvrlgcf.h"

#include "app/softwareversion.h"
#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esth35setup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/msgpvrlcfgr.h"
#include "nmea/sentences/unitsettings.h"

#include <QDebug>
#include <QStringList>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "GCF",
                                           &NmeaHandlerRegistration::create<HandlerPvrlGcf>);

const char *const Params[] = {"Param1", "Param2", "Param3", "Param4", "Param5", "Param6", "Param7", "Param8"};

// The display reports its own name where it is a unit of its own; a Linux
// display of the smaller systems reports its junction box's.
bool displayHasOwnName(const SystemInformation *identity)
{
    return identity->platformIsWindows || identity->productIsKvd420 || identity->productIsKvd430
        || identity->productIsPeravo6000 || identity->productIsSpeedLogC || identity->productIsSpeedLogE;
}

// All eight parameters are written on every call, because the caller reuses the message and a
// shorter list must not leave values of the part before. QStringList::value() gives an empty
// string past the end: a display's first part has four entries, so Param5 to Param8 are set to
// empty text.
QString sentence(MsgPvrlCfgr *message, int index, const QStringList &params)
{
    UnitSettings::setText(message, "MessagePartIndex", QString::number(index));
    for (int i = 0; i < 8; ++i)
        UnitSettings::setText(message, Params[i], params.value(i));
    return message->getCompleteSentence();
}

// The two complete CFGR sentences of this unit's report.
QStringList configurationReport()
{
    const SystemInformation *identity = SystemInformation::getInstance();
    const CU_R550_Setup *display = UnitSettings::display();
    const ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    const bool onJb = identity->softwareIsJb;

    QString buildCode = identity->getBuildCode();
    if (buildCode.isEmpty())
        buildCode = QStringLiteral("150");
    // The condition groups as (onJb || !displayHasOwnName(identity)). A display that takes the
    // junction box's name here still reports its own serial number and version below.
    QString name = onJb || !displayHasOwnName(identity) ? junctionBox->getSystemName() : display->getSystemName();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));

    QStringList first{buildCode, name};
    QStringList second;
    if (onJb) {
        const ESOptionsSetup *options = UnitSettings::options();
        first << QString::number(junctionBox->getTH35SerialNumber())
              << SoftwareVersion(junctionBox->getSoftwareVersion()).getVersion()
              << options->getTransceiverSerialNumber() << options->getTranscieverFirmwareVersion();
        const QStringList ip = junctionBox->getIP().split(QLatin1Char('.'));
        // An address with fewer than four parts gives empty fields, not an out-of-range access.
        // The empty string holds the place of the paired SFI, which keeps the group in Param8. The
        // group goes out one higher than stored: 0 is sent as 1.
        second << ip.value(0) << ip.value(1) << ip.value(2) << ip.value(3) << junctionBox->getMacAddress()
               << junctionBox->getLocalSFI().mid(2) << QString() << QString::number(junctionBox->getGroup() + 1);
    } else {
        first << QString::number(display->getDisplaySerialNumber())
              << SoftwareVersion(display->getSoftwareVersion()).getVersion();
        const QStringList ip = display->getIP().split(QLatin1Char('.'));
        second << ip.value(0) << ip.value(1) << ip.value(2) << ip.value(3) << display->getMacAddress()
               << display->getLocalSFI().mid(2) << display->getPairedSFI().mid(2)
               << QString::number(display->getGroup() + 1);
    }

    MsgPvrlCfgr message;
    // Elements of a braced list are evaluated left to right, so the first sentence is complete
    // before the second call refills the message.
    return {sentence(&message, 1, first), sentence(&message, 2, second)};
}

} // namespace

HandlerPvrlGcf::HandlerPvrlGcf(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("GCF"), false, parent, true)
{
}

void HandlerPvrlGcf::handleReceivedMessage(NmeaMessage *received)
{
    Q_UNUSED(received)
    NmeaHandler *cfgr = NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("CFGR"));
    if (!cfgr) {
        qDebug() << "GCF: no CFGR handler; the configuration report is not sent";
        return;
    }
    cfgr->sendPreparedMessageListWithCustomDestinationSfi(configurationReport());
}
