/*
 * Holds the values for outgoing sentences in one object shared by the whole process. A static
 * table names the fields and their rules; the constructor turns each row into a ValidatedProperty
 * stored as a property under the row's name. Callers fetch the object through getInstance and then
 * reach a field by that name, so the names in the table are the interface between the code that
 * writes values and the code that reads them.
 */
#include "nmea/nmeaoutputdata.h"

#include "nmea/nmeafieldtable.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedproperty.h"

#include <QVariant>

namespace {

// A new row is all this code needs for a further field, but renaming one breaks callers that ask
// for the old name, and they notice only at run time. Quantities in several units are separate
// fields, such as SpeedOverGroundKnots and SpeedOverGroundKmPerH, and nothing here converts one
// into the other. Only UtcOfPosition states a validity limit of its own.
const NmeaFieldTable &outputFields()
{
    static const NmeaFieldTable table{
        {"UtcOfPosition", "type=float validityLimit=20"},
        {"Latitude", "type=float"},
        {"NorthOrSouth", "type=string"},
        {"Longitude", "type=float"},
        {"EastOrWest", "type=string"},
        {"SpeedOverGroundKnots", "type=float"},
        {"SpeedOverGroundKmPerH", "type=float"},
        {"CourseOverGroundTrue", "type=float"},
        {"CourseOverGroundMagnetic", "type=float"},
        {"THS_ModeIndicator", "type=string canBeNullField=false validator=[AEMSV]{1,1} fixedLength=1 defaultValue=V"},
        {"HeadingTrueString", "type=string validator=T{1,1} fixedLength=1"},
        {"HeadingTrue", "type=float"},
        {"LongitudinalWaterSpeed", "type=float"},
        {"TransverseWaterSpeed", "type=float"},
        {"StatusWaterSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"SternTransverseWaterSpeed", "type=float"},
        {"StatusSternWaterSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"Wx7LongitudinalWaterSpeed", "type=float"},
        {"Wx7StatusWaterSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"LongitudinalGroundSpeed", "type=float"},
        {"TransverseGroundSpeed", "type=float"},
        {"StatusGroundSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"SternTransverseGroundSpeed", "type=float"},
        {"StatusSternGroundSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"IIVBW_TransverseGroundSpeed", "type=float"},
        {"DepthBlwTransducerFeet", "type=float"},
        {"DepthBlwTransducerMeters", "type=float"},
        {"DepthBlwTransducerFathoms", "type=float"},
        {"OffsetFromTransducerMeters", "type=float"},
        {"MaximumRangeScale", "type=float"},
        {"DepthBlwSurfaceFeet", "type=float"},
        {"DepthBlwSurfaceMeters", "type=float"},
        {"DepthBlwSurfaceFathoms", "type=float"},
        {"DepthBlwKeelFeet", "type=float"},
        {"DepthBlwKeelMeters", "type=float"},
        {"DepthBlwKeelFathoms", "type=float"},
        {"BottomEchoStrength", "type=int"},
        {"TransducerFrequency", "type=int"},
        {"TransducerPosition", "type=string"},
        {"DepthBlwTransducerMetersFromLOG", "type=float"},
        {"ROT", "type=float"},
        {"TotalCumulativeWaterDistance", "type=float"},
        {"TotalCumulativeWaterDistanceString", "type=string validator=N{1,1} fixedLength=1"},
        {"WaterDistanceSinceReset", "type=float"},
        {"WaterDistanceSinceResetString", "type=string validator=N{1,1} fixedLength=1"},
        {"TotalCumulativeGroundDistance", "type=float"},
        {"TotalCumulativeGroundDistanceString", "type=string validator=N{1,1} fixedLength=1"},
        {"GroundDistanceSinceReset", "type=float"},
        {"GroundDistanceSinceResetString", "type=string validator=N{1,1} fixedLength=1"},
        {"WaterTemperature", "type=float"},
    };
    return table;
}

} // namespace

NmeaOutputData *NmeaOutputData::getInstance()
{
    // Never deleted: handlers read it until the process ends.
    static NmeaOutputData *const instance = new NmeaOutputData();
    // The object is built on the first call, and the language makes that initialisation run once
    // even if several threads call together.
    return instance;
}

NmeaOutputData::NmeaOutputData()
{
    // The returned list is not needed: the fields are children of this object and are found
    // through their properties.
    NmeaMessage::initializeProperties(this, outputFields());
}

ValidatedProperty *NmeaOutputData::field(const char *name) const
{
    // The name must match the table exactly, including case. A name without a property gives an
    // invalid QVariant, which converts to a null pointer, so a misspelt name shows up as null and
    // not as an error.
    return property(name).value<ValidatedProperty *>();
}
