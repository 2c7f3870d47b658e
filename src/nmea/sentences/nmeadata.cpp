#include "nmea/sentences/nmeadata.h"

#include "app/systeminformation.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/pvrldatdata.h"
#include "nmea/sentences/pvrldptdata.h"
#include "nmea/sentences/rmcdata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QVariant>

namespace {

const char *const statusSchema =
    "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V";

const NmeaFieldTable &navigationFields()
{
    static const NmeaFieldTable table{
        {"UtcOfPosition", "type=float validityLimit=15"},
        {"Latitude", "type=float"},
        {"NorthOrSouth", "type=string"},
        {"Longitude", "type=float"},
        {"EastOrWest", "type=string"},
        {"SpeedOverGroundKnots", "type=float"},
        {"SpeedOverGroundKmPerH", "type=float"},
        {"CourseOverGroundTrue", "type=float"},
        {"CourseOverGroundMagnetic", "type=float"},
        {"THS_HeadingTrue", "type=float"},
        {"THS_ModeIndicator", "type=string canBeNullField=false validator=[AEMSV]{1,1} fixedLength=1 defaultValue=V"},
        {"HDT_HeadingTrueString", "type=string validator=T{1,1} fixedLength=1"},
        {"HDT_HeadingTrue", "type=float"},
        {"LongitudinalWaterSpeed", "type=float"},
        {"TransverseWaterSpeed", "type=float"},
        {"StatusWaterSpeed", statusSchema},
        {"SternTransverseWaterSpeed", "type=float"},
        {"StatusSternWaterSpeed", statusSchema},
        {"VBWX_Wx7LongitudinalWaterSpeed", "type=float"},
        {"VBWX_Wx7StatusWaterSpeed", statusSchema},
        {"LongitudinalGroundSpeed", "type=float"},
        {"TransverseGroundSpeed", "type=float"},
        {"StatusGroundSpeed", statusSchema},
        {"SternTransverseGroundSpeed", "type=float"},
        {"StatusSternGroundSpeed", statusSchema},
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
        {"DepthBlwTransducerMetersFromLOG", "type=float"},
        {"MTW_WaterTemperature", "type=float"},
        {"MTWF_WaterTemperature", "type=float"},
        {"ROT", "type=float"},
        {"VLW_TotalCumulativeWaterDistance", "type=float"},
        {"VLW_TotalCumulativeWaterDistanceString", "type=string validator=N{1,1} fixedLength=1"},
        {"VLW_WaterDistanceSinceReset", "type=float"},
        {"VLW_WaterDistanceSinceResetString", "type=string validator=N{1,1} fixedLength=1"},
        {"VLW_TotalCumulativeGroundDistance", "type=float"},
        {"VLW_TotalCumulativeGroundDistanceString", "type=string validator=N{1,1} fixedLength=1"},
        {"VLW_GroundDistanceSinceReset", "type=float"},
        {"VLW_GroundDistanceSinceResetString", "type=string validator=N{1,1} fixedLength=1"},
        {"GSA_PDOP", "type=float"},
        {"GSA_HDOP", "type=float"},
        {"GSA_VDOP", "type=float"},
        {"GST_RMS", "type=float"},
        {"NumberOfSatellitesInUse", "type=int validator=0;30"},
        {"HorizontalDilutionOfPrecision", "type=float"},
    };
    return table;
}

} // namespace

NmeaData *NmeaData::getInstance()
{
    // Never deleted: handlers and readers use it until the process ends.
    static NmeaData *const instance = new NmeaData();
    return instance;
}

NmeaData::NmeaData()
    : QObject(nullptr)
{
    qRegisterMetaType<ValidatedProperty *>();
    qRegisterMetaType<ValidatedIntProperty *>();
    qRegisterMetaType<ValidatedFloatProperty *>();
    qRegisterMetaType<ValidatedStringProperty *>();

    const QVector<ValidatedProperty *> fields = NmeaMessage::initializeProperties(this, navigationFields());
    m_utcOfPosition = static_cast<ValidatedFloatProperty *>(fields.at(0));

    m_zdaData = new ZdaData(this);
    m_gsaData1 = new GsaData();
    m_gsaData2 = new GsaData();
    m_rmcData1 = new RmcData();
    m_rmcData2 = new RmcData();
    m_zdaData1 = new ZdaData(nullptr);
    m_zdaData2 = new ZdaData(nullptr);
    m_dtmData1 = new DtmData();
    m_dtmData2 = new DtmData();
    m_pvrlDptData = new PvrlDptData(this);
    const SystemInformation *identity = SystemInformation::getInstance();
    if (identity->productIsSpeedLogD || identity->productIsSpeedLogE)
        m_pvrlDatData = new PvrlDatData(this);
}

int NmeaData::gnssSource(const QString &portName)
{
    return portName == QLatin1String("Serial_1") ? 1 : 2;
}

ValidatedProperty *NmeaData::field(const char *name) const
{
    return navigationFields().indexOf(name) < 0 ? nullptr : property(name).value<ValidatedProperty *>();
}

double NmeaData::latitudeDegrees() const
{
    return signedDegrees("Latitude", "NorthOrSouth", QStringLiteral("N"));
}

double NmeaData::longitudeDegrees() const
{
    return signedDegrees("Longitude", "EastOrWest", QStringLiteral("E"));
}

double NmeaData::signedDegrees(const char *valueName, const char *hemisphereName, const QString &positive) const
{
    const auto *position = static_cast<ValidatedFloatProperty *>(field(valueName));
    const auto *hemisphere = static_cast<ValidatedStringProperty *>(field(hemisphereName));
    const float value = float(position->value());
    const int degrees = int(value / 100.0f);
    const double minutes = double(value) - 100.0 * degrees;
    const double sign = hemisphere->value() == positive ? 1.0 : -1.0;
    return sign * (degrees + minutes / 60.0);
}
