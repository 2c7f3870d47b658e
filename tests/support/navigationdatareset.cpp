/*
 * Walks the dynamic properties of the process's NMEA holder and of its records, and clears the
 * valid flag of each ValidatedProperty it finds by pointer.
 */
#include "support/navigationdatareset.h"

#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldatdata.h"
#include "nmea/sentences/pvrldptdata.h"
#include "nmea/sentences/rmcdata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedproperty.h"

#include <QVariant>

namespace {

void invalidate(QObject *holder)
{
    // A record the holder hands out as null is passed over.
    if (!holder)
        return;
    for (const QByteArray &name : holder->dynamicPropertyNames()) {
        // A property that holds anything other than a ValidatedProperty pointer converts to null
        // and is skipped.
        if (auto *field = holder->property(name.constData()).value<ValidatedProperty *>())
            field->setValid(false);
    }
}

} // namespace

void NavigationDataReset::invalidateAll()
{
    NmeaData *data = NmeaData::getInstance();
    invalidate(data);
    invalidate(data->zdaData());
    invalidate(data->pvrlDptData());
    invalidate(data->pvrlDatData());
    for (int source : {1, 2}) {
        invalidate(data->gpsGsaData(source));
        invalidate(data->gpsRmcData(source));
        invalidate(data->gpsZdaData(source));
        invalidate(data->gpsDtmData(source));
    }
}
