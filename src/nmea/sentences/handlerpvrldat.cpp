/*
 * Takes sensor records into the PvrlDatData object that serves as the handler's data object. A
 * sentence must pass the product check, the system check and the check of the record's type before
 * anything is copied; a refused one raises no signal.
 */
#include "nmea/sentences/handlerpvrldat.h"

#include "app/systeminformation.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldatdata.h"
#include "settings/validatedintproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "DAT",
                                           &NmeaHandlerRegistration::create<HandlerPvrlDat>);

} // namespace

HandlerPvrlDat::HandlerPvrlDat(QObject *parent)
    : NmeaHandler(NmeaData::getInstance()->pvrlDatData(), QStringLiteral("DAT"), false, parent, true)
{
}

void HandlerPvrlDat::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const SystemInformation *identity = SystemInformation::getInstance();
    // Either of the two product flags is enough; with neither set the sentence is not looked at
    // further.
    if (!identity->productIsSpeedLogD && !identity->productIsSpeedLogE)
        return;
    auto *systemId = qobject_cast<ValidatedIntProperty *>(received->field(QByteArrayLiteral("SystemId")));
    // A missing SystemId is dropped just like one that is not 1.
    if (!systemId || systemId->value() != 1)
        return;
    // The data object is held under a general type, so the cast makes sure it is the record that
    // owns updateAvailable.
    auto *record = qobject_cast<PvrlDatData *>(getDataObject());
    if (!record)
        return;
    copyMessageToData(received);
    // Both signals follow the copy, so slots called directly read the new values.
    emit record->updateAvailable();
    emit validMessageReceived();
}
