/*
 * Applies a received SCF sentence to the unit's settings. The fields are read and checked before
 * any setter runs, each ending as a value with a flag or as a string that is empty when there is
 * nothing to apply. One of two branches follows, on the ESTH35Setup object for a JB and on the
 * CU_R550_Setup object otherwise. A refused field is left out alone and the others still go
 * through. Changes are logged before their setter, while the old value can still be read, and the
 * settings are saved to file last.
 */
#include "nmea/sentences/handlerpvrlscf.h"

#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esth35setup.h"
#include "net450/receivedtext.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/ipvalidator.h"
#include "settings/serializableclass.h"
#include "settings/validatedproperty.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Nothing uses this constant by name: constructing it during static initialisation is its whole
// effect, so it must not be removed as unused.
const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SCF",
                                           &NmeaHandlerRegistration::create<HandlerPvrlScf>);

bool isValid(NmeaMessage *message, const char *field)
{
    // A field the message does not have counts as not valid, so callers need no null check of
    // their own.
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
    // With the talker "SI" and the field text "0123" the result is "SI0123"; "123" would give
    // "SI123", one digit short, and be refused.
    const QString sfi = SystemInformation::getInstance()->talker + UnitSettings::text(received, field);
    // The talker is part of the tested text, so one that is not two capital letters makes each
    // received SFI fail, whatever its digits.
    if (!sfiForm.match(sfi).hasMatch()) {
        received->logReceived(QStringLiteral("SCF field is not an SFI"),
                              QStringLiteral("SCF: ") + QString::fromLatin1(field) + QStringLiteral(" \"")
                                  + ReceivedText::excerpt(sfi)
                                  + QStringLiteral("\" is not an SFI; not applied"));
        return QString();
    }
    return sfi;
}

// The validator reads each part with toInt, which also takes blanks, signs and
// more digits than a part has; such text must not become the unit's address.
bool hasDecimalParts(const QStringList &parts)
{
    // Only the form is tested here: "999" passes and its range is left to the validator, while "",
    // "+10" and "0010" fail.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}$"));
    for (const QString &part : parts) {
        if (!decimal.match(part).hasMatch())
            return false;
    }
    return true;
}

// Does not compare the two values. A caller that wants a line only for a real change must test for
// that first.
void logChange(const QString &sender, const char *setting, const QString &from, const QString &to)
{
    RateLimitedLog::instance()->report(QStringLiteral("SCF ") + QLatin1String(setting), sender,
                                       QStringLiteral("SCF from ") + sender + QStringLiteral(": ")
                                           + QString::fromLatin1(setting) + QStringLiteral(" \"")
                                           + ReceivedText::excerpt(from) + QStringLiteral("\" -> \"")
                                           + ReceivedText::excerpt(to) + QLatin1Char('"'));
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
    const QString name = UnitSettings::text(received, "SystemName");
    bool nameValid = isValid(received, "SystemName");
    // The name is kept in the settings file: what the file cannot give back
    // as it came is refused here.
    const QString nameRefusal = nameValid ? SerializableClass::fileRefusal(name) : QString();
    if (!nameRefusal.isEmpty()) {
        received->logReceived(QStringLiteral("SCF system name refused"),
                              QStringLiteral("SCF from ") + sender + QStringLiteral(": system name \"")
                                  + ReceivedText::excerpt(name) + QStringLiteral("\" holds ") + nameRefusal
                                  + QStringLiteral("; not applied"));
        // Only the name is withdrawn; address, SFIs and group are still applied.
        nameValid = false;
    }
    const QStringList addressParts{UnitSettings::text(received, "IP1"), UnitSettings::text(received, "IP2"),
                                   UnitSettings::text(received, "IP3"), UnitSettings::text(received, "IP4")};
    // Four empty fields join to "...", which the test below uses to tell an absent address from a
    // wrong one. The parts 10, 0, empty and 5 give "10.0..5", which is logged and refused as a
    // whole.
    const QString address = addressParts.join(QLatin1Char('.'));
    IpValidator ipValidator(QString{});
    const bool addressDecimal = hasDecimalParts(addressParts);
    if (!addressDecimal && address != QLatin1String("..."))
        received->logReceived(QStringLiteral("SCF address not decimal"),
                              QStringLiteral("SCF from ") + sender + QStringLiteral(": address \"")
                                  + ReceivedText::excerpt(address)
                                  + QStringLiteral("\" is not four decimal parts; not applied"));
    // The validator runs only on text that passed the form check, so that check must stay on the
    // left.
    const bool addressAccepted = addressDecimal && ipValidator.validate(address);
    const QString localSfi = receivedSfi(received, "LocalSfi");
    const bool groupValid = isValid(received, "Group");
    // A received group 3 is stored as 2. An empty field reads 0 and would give -1, so the number
    // may be used only when groupValid is true.
    const int group = UnitSettings::number(received, "Group") - 1;

    if (SystemInformation::getInstance()->softwareIsJb) {
        ESTH35Setup *junctionBox = UnitSettings::junctionBox();
        if (nameValid) {
            logChange(sender, "SystemName", junctionBox->getSystemName(), name);
            junctionBox->setSystemName(name);
        }
        if (addressAccepted) {
            received->logReceived(QStringLiteral("SCF address"), QStringLiteral("handler IP ") + address);
            // The address is logged as received even when it equals the present one, but the
            // setter runs only for a difference.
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
        // Comes after the setters so that the new values are the ones sent. Settings this sentence
        // left alone are included, with the value they already have.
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
    // Unlike the JB branch, this one sets and logs an accepted address without comparing it with
    // the present one.
    if (addressAccepted) {
        logChange(sender, "IP", display->getIP(), address);
        display->setIP(address);
    }
    if (!localSfi.isEmpty() && localSfi != display->getLocalSFI()) {
        logChange(sender, "LocalSFI", display->getLocalSFI(), localSfi);
        display->setLocalSFI(localSfi);
    }
    // The comparison keeps a repeated SCF with the same paired SFI from calling the setter, which
    // can start a pairing.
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
