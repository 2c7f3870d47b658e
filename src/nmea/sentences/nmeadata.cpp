/*
 * Builds the single store of received navigation data on first use and keeps it until the program
 * ends.
 */
#include "nmea/sentences/nmeadata.h"

#include "nmea/nmeamessage.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"

NmeaData *NmeaData::getInstance()
{
    static NmeaData *instance = new NmeaData();
    return instance;
}

NmeaData::NmeaData()
    : QObject(nullptr)
    , m_zdaData(new ZdaData(this))
{
    static const NmeaFieldTable table{
        {"UtcOfPosition", "type=float validityLimit=15"},
    };
    const QVector<ValidatedProperty *> fields = NmeaMessage::initializeProperties(this, table);
    // Index 0 and the cast both depend on the first table row being a float.
    m_utcOfPosition = static_cast<ValidatedFloatProperty *>(fields.at(0));
}
