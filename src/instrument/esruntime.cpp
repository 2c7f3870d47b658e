/*
 * Stores live instrument values and announces them. Each setter copies its argument into the
 * member and then emits the matching signal, with no comparison, rounding or range check, so even
 * an unchanged reading reaches the listeners. The constructor prepares the validity and enabled
 * state through the base, and refusalOf() supplies the reason text for an offset outside the
 * permitted range. The setters themselves neither call it nor mark a value valid.
 */
#include "instrument/esruntime.h"

ESRuntime::ESRuntime(QObject *parent, const QString &name)
    : RuntimeSerializableClass(parent, name)
{
    // In this body metaObject() already resolves to ESRuntime. While a base constructor runs it
    // still yields the base's meta-object, without the properties declared in this class, so work
    // over the full property list cannot move there.
    initPropertyValidity(false);
    setAllPropertiesEnabled(true);
}

// Returns a reason text for an offset out of range and a null string otherwise. Both limits are
// allowed: 50400 passes, 50401 gives a text ending in "-43200 to 50400 s". QVariant::toInt()
// yields 0 for a value it cannot convert, and 0 lies inside the range, so such a value gets no
// reason here.
QString ESRuntime::refusalOf(const QString &name, const QVariant &value) const
{
    // The clock would show no time at all with an offset beyond every zone.
    if (name == QLatin1String("UtcToLocalDateTimeSecsOffset")
        && (value.toInt() < MinimumLocalOffsetSecs || value.toInt() > MaximumLocalOffsetSecs))
        return QStringLiteral("beyond the offsets of real time zones, %1 to %2 s")
            .arg(MinimumLocalOffsetSecs)
            .arg(MaximumLocalOffsetSecs);
    // Reached for each other property name as well, without a call to the base version.
    return QString();
}

void ESRuntime::setDepthSurface(double value)
{
    m_depthSurface = value;
    emit DepthSurfaceChanged(value);
}

void ESRuntime::setDepthKeel(double value)
{
    m_depthKeel = value;
    emit DepthKeelChanged(value);
}

void ESRuntime::setDepthTransducer(double value)
{
    m_depthTransducer = value;
    emit DepthTransducerChanged(value);
}

void ESRuntime::setDepthSurfaceCh1(double value)
{
    m_depthSurfaceCh1 = value;
    emit DepthSurfaceCh1Changed(value);
}

void ESRuntime::setDepthKeelCh1(double value)
{
    m_depthKeelCh1 = value;
    emit DepthKeelCh1Changed(value);
}

void ESRuntime::setDepthTransducerCh1(double value)
{
    m_depthTransducerCh1 = value;
    emit DepthTransducerCh1Changed(value);
}

void ESRuntime::setDepthSurfaceCh2(double value)
{
    m_depthSurfaceCh2 = value;
    emit DepthSurfaceCh2Changed(value);
}

void ESRuntime::setDepthKeelCh2(double value)
{
    m_depthKeelCh2 = value;
    emit DepthKeelCh2Changed(value);
}

void ESRuntime::setDepthTransducerCh2(double value)
{
    m_depthTransducerCh2 = value;
    emit DepthTransducerCh2Changed(value);
}

void ESRuntime::setLatitudeDegreesSigned(const QString &value)
{
    m_latitudeDegreesSigned = value;
    emit LatitudeDegreesSignedChanged(value);
}

void ESRuntime::setLongitudeDegreesSigned(const QString &value)
{
    m_longitudeDegreesSigned = value;
    emit LongitudeDegreesSignedChanged(value);
}

void ESRuntime::setSpeedGPS(double value)
{
    m_speedGPS = value;
    emit SpeedGPSChanged(value);
}

void ESRuntime::setSpeedSOGLog(double value)
{
    m_speedSOGLog = value;
    emit SpeedSOGLogChanged(value);
}

void ESRuntime::setSpeedSTWLog(double value)
{
    m_speedSTWLog = value;
    emit SpeedSTWLogChanged(value);
}

void ESRuntime::setHeading(double value)
{
    m_heading = value;
    emit HeadingChanged(value);
}

void ESRuntime::setROT(double value)
{
    m_rOT = value;
    emit ROTChanged(value);
}

void ESRuntime::setLOGDepth(double value)
{
    m_lOGDepth = value;
    emit LOGDepthChanged(value);
}

void ESRuntime::setUtcDateTime(const QString &value)
{
    m_utcDateTime = value;
    emit UtcDateTimeChanged(value);
}

void ESRuntime::setUtcToLocalDateTimeSecsOffset(int value)
{
    m_utcToLocalDateTimeSecsOffset = value;
    // The offset is announced alone. UtcDateTime is not recomputed or signalled again, so a
    // display of local time has to listen to both signals.
    emit UtcToLocalDateTimeSecsOffsetChanged(value);
}

void ESRuntime::setCu24V(double value)
{
    m_cu24V = value;
    emit Cu24VChanged(value);
}

void ESRuntime::setCu5V(double value)
{
    m_cu5V = value;
    emit Cu5VChanged(value);
}

void ESRuntime::setCu3V3(double value)
{
    m_cu3V3 = value;
    emit Cu3V3Changed(value);
}

void ESRuntime::setJb24V(double value)
{
    m_jb24V = value;
    emit Jb24VChanged(value);
}

void ESRuntime::setJb5V(double value)
{
    m_jb5V = value;
    emit Jb5VChanged(value);
}

void ESRuntime::setJb3V3(double value)
{
    m_jb3V3 = value;
    emit Jb3V3Changed(value);
}

void ESRuntime::setTransceiver5V(double value)
{
    m_transceiver5V = value;
    emit Transceiver5VChanged(value);
}

void ESRuntime::setTransceiverPowerSupply(double value)
{
    m_transceiverPowerSupply = value;
    emit TransceiverPowerSupplyChanged(value);
}

void ESRuntime::setTransceiver30V(double value)
{
    m_transceiver30V = value;
    emit Transceiver30VChanged(value);
}

void ESRuntime::setTransceiverDCTransmit(double value)
{
    m_transceiverDCTransmit = value;
    emit TransceiverDCTransmitChanged(value);
}
