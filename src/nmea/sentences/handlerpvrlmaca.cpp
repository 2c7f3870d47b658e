/*
 * Stores a received MAC address in the setup that belongs to the running software: the junction
 * box's when softwareIsJb is set, otherwise the display's. Either way the change is logged, set
 * and then saved to file.
 */
#include "nmea/sentences/handlerpvrlmaca.h"

#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esth35setup.h"
#include "net450/receivedtext.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/unitsettings.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "MACA",
                                           &NmeaHandlerRegistration::create<HandlerPvrlMaca>);

// Nothing compares the two addresses, so receiving the current address again is logged too.
void logChange(NmeaMessage *received, const QString &from, const QString &to)
{
    received->logReceived(QStringLiteral("MACA"), QStringLiteral("MACA from ") + UnitSettings::sender(received)
                                                      + QStringLiteral(": MacAddress \"") + ReceivedText::excerpt(from)
                                                      + QStringLiteral("\" -> \"") + ReceivedText::excerpt(to)
                                                      + QLatin1Char('"'));
}

} // namespace

HandlerPvrlMaca::HandlerPvrlMaca(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("MACA"), false, parent, true)
{
}

void HandlerPvrlMaca::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString address = UnitSettings::text(received, "MacAddress");
    // An empty address ends here, so the stored one is neither overwritten nor saved again.
    if (address.isEmpty())
        return;
    if (SystemInformation::getInstance()->softwareIsJb) {
        ESTH35Setup *junctionBox = UnitSettings::junctionBox();
        // Logged before the setter runs, while the getter still returns the old address.
        logChange(received, junctionBox->getMacAddress(), address);
        junctionBox->setMacAddress(address);
        // The call gets only the property's name, so it has to follow the setter.
        junctionBox->serializeSingleProperty(QStringLiteral("MacAddress"));
        junctionBox->saveToFile();
        return;
    }
    CU_R550_Setup *display = UnitSettings::display();
    logChange(received, display->getMacAddress(), address);
    display->setMacAddress(address);
    display->saveToFile();
}
