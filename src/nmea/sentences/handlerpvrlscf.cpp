#include "nmea/sentences/handlerpvrlscf.h"

#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esth35setup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/ipvalidator.h"
#include "settings/validatedproperty.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SCF",
                                           &NmeaHandlerRegistration::create<HandlerPvrlScf>);

bool isValid(NmeaMessage *message, const char *field)
{
    ValidatedProperty *property = message->field(QByteArray(field));
    return property && property->isValid();
}

// The unit's talker and the four digits received; empty when the field is
// empty or the result is not an SFI.
QString receivedSfi(NmeaMessage *received, const char *field)
{
    if (!isValid(received, field))
        return QString();
    static const QRegularExpression sfiForm(QStringLiteral("^[A-Z]{2}[0-9]{4}$"));
    const QString sfi = SystemInformation::getInstance()->talker + UnitSettings::text(received, field);
    if (!sfiForm.match(sfi).hasMatch()) {
        qDebug().noquote() << QStringLiteral("SCF: ") + QString::fromLatin1(field) + QStringLiteral(" \"") + sfi
                                  + QStringLiteral("\" is not an SFI; not applied");
        return QString();
    }
    return sfi;
}

void logChange(const QString &sender, const char *setting, const QString &from, const QString &to)
{
    qDebug().noquote() << QStringLiteral("SCF from ") + sender + QStringLiteral(": ") + QString::fromLatin1(setting)
                              + QStringLiteral(" \"") + from + QStringLiteral("\" -> \"") + to + QLatin1Char('"');
}

} // namespace

HandlerPvrlScf::HandlerPvrlScf(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SCF"), false, parent, true)
{
}

void HandlerPvrlScf::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString sender = UnitSettings::sender(received);
    const bool nameValid = isValid(received, "SystemName");
    const QString name = UnitSettings::text(received, "SystemName");
    const QString address = UnitSettings::text(received, "IP1") + QLatin1Char('.') + UnitSettings::text(received, "IP2")
        + QLatin1Char('.') + UnitSettings::text(received, "IP3") + QLatin1Char('.') + UnitSettings::text(received, "IP4");
    IpValidator ipValidator(QString{});
    const bool addressAccepted = ipValidator.validate(address);
    const QString localSfi = receivedSfi(received, "LocalSfi");
    const bool groupValid = isValid(received, "Group");
    const int group = UnitSettings::number(received, "Group") - 1;

    if (SystemInformation::getInstance()->softwareIsJb) {
        ESTH35Setup *junctionBox = UnitSettings::junctionBox();
        if (nameValid) {
            logChange(sender, "SystemName", junctionBox->getSystemName(), name);
            junctionBox->setSystemName(name);
        }
        if (addressAccepted) {
            qDebug().noquote() << QStringLiteral("handler IP ") + address;
            if (address != junctionBox->getIP()) {
                logChange(sender, "IP", junctionBox->getIP(), address);
                junctionBox->setIP(address);
            }
        }
        if (!localSfi.isEmpty() && localSfi != junctionBox->getLocalSFI()) {
            logChange(sender, "LocalSFI", junctionBox->getLocalSFI(), localSfi);
            junctionBox->setLocalSFI(localSfi);
        }
        if (groupValid) {
            logChange(sender, "Group", QString::number(junctionBox->getGroup()), QString::number(group));
            junctionBox->setGroup(group);
        }
        for (const char *setting : {"SystemName", "IP", "LocalSFI", "Group"})
            junctionBox->serializeSingleProperty(QString::fromLatin1(setting));
        junctionBox->saveToFile();
        return;
    }

    CU_R550_Setup *display = UnitSettings::display();
    // The own SFI before the paired one, so that a pairing started by the new
    // paired SFI goes out from the new own SFI.
    const QString pairedSfi = receivedSfi(received, "PairedSfi");
    if (nameValid) {
        logChange(sender, "SystemName", display->getSystemName(), name);
        display->setSystemName(name);
    }
    if (addressAccepted) {
        logChange(sender, "IP", display->getIP(), address);
        display->setIP(address);
    }
    if (!localSfi.isEmpty() && localSfi != display->getLocalSFI()) {
        logChange(sender, "LocalSFI", display->getLocalSFI(), localSfi);
        display->setLocalSFI(localSfi);
    }
    if (!pairedSfi.isEmpty() && pairedSfi != display->getPairedSFI()) {
        logChange(sender, "PairedSFI", display->getPairedSFI(), pairedSfi);
        display->setPairedSFI(pairedSfi);
    }
    if (groupValid) {
        logChange(sender, "Group", QString::number(display->getGroup()), QString::number(group));
        display->setGroup(group);
    }
    display->saveToFile();
}
