/*
 * Chooses which of three speed pairs a point publishes. Setters of the sea trial and manual values
 * store, notify and then let reapplyIfFrom decide whether applyPointSource must choose again;
 * setPointSource runs it each time. The default pair is the fallback, so its setters publish
 * directly while it is active.
 */
#include "diagnostics/speedcalibrationpoint.h"

namespace {

// Values at or below this are no measurement.
constexpr double Usable = 0.001;

// Both must be strictly above the limit: 0.001 fails, 0.002 passes.
bool usablePair(double real, double measured)
{
    return measured > Usable && real > Usable;
}

} // namespace

SpeedCalibrationPoint::SpeedCalibrationPoint(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

void SpeedCalibrationPoint::applyPointSource()
{
    // PointSource values other than 0 and 2 take the last branch, where the sea trial also needs a
    // status other than 0.
    if (m_pointSource == Default)
        m_activeSource = Default;
    else if (m_pointSource == Manual)
        m_activeSource = usablePair(m_manRealStw, m_manMeasStw) ? Manual : Default;
    else
        m_activeSource = m_stResultStatus != 0 && usablePair(m_stRealStw, m_stMeasStw) ? Sea_Test : Default;

    switch (m_activeSource) {
    case Manual:
        m_realStw = m_manRealStw;
        m_measStw = m_manMeasStw;
        break;
    case Sea_Test:
        m_realStw = m_stRealStw;
        m_measStw = m_stMeasStw;
        break;
    default:
        m_realStw = m_defRealStw;
        m_measStw = m_defMeasStw;
        break;
    }
    // Sent after both fields are set, so a slot on either signal reads a matching pair.
    emit RealStwChanged(m_realStw);
    emit MeasStwChanged(m_measStw);
}

// A value of the source in use, or of the one chosen, can change which pair
// is used.
void SpeedCalibrationPoint::reapplyIfFrom(int source)
{
    // With PointSource 2, a real value of 5.0 alone leaves Default active; a measured 4.8 then
    // passes the second test and the point switches to Manual.
    if (m_activeSource == source || m_pointSource == source)
        applyPointSource();
}

void SpeedCalibrationPoint::setStRealStw(double value)
{
    m_stRealStw = value;
    emit StRealStwChanged(value);
    reapplyIfFrom(Sea_Test);
}

void SpeedCalibrationPoint::setStMeasStw(double value)
{
    m_stMeasStw = value;
    emit StMeasStwChanged(value);
    reapplyIfFrom(Sea_Test);
}

void SpeedCalibrationPoint::setStResultStatus(int value)
{
    m_stResultStatus = value;
    emit StResultStatusChanged(value);
    // The offset is shown with its grade: whoever shows it refreshes it too.
    emit StMeasOffsetDegChanged(m_stMeasOffsetDeg);
    reapplyIfFrom(Sea_Test);
}

void SpeedCalibrationPoint::setManRealStw(double value)
{
    m_manRealStw = value;
    emit ManRealStwChanged(value);
    reapplyIfFrom(Manual);
}

void SpeedCalibrationPoint::setManMeasStw(double value)
{
    m_manMeasStw = value;
    emit ManMeasStwChanged(value);
    reapplyIfFrom(Manual);
}

void SpeedCalibrationPoint::setDefRealStw(double value)
{
    m_defRealStw = value;
    emit DefRealStwChanged(value);
    // The default pair needs no usability check, so only the changed half is published.
    if (m_activeSource == Default) {
        m_realStw = m_defRealStw;
        emit RealStwChanged(m_realStw);
    }
}

void SpeedCalibrationPoint::setDefMeasStw(double value)
{
    m_defMeasStw = value;
    emit DefMeasStwChanged(value);
    if (m_activeSource == Default) {
        m_measStw = m_defMeasStw;
        emit MeasStwChanged(m_measStw);
    }
}

void SpeedCalibrationPoint::setPointSource(int value)
{
    m_pointSource = value;
    // activeSource() still gives the old source in a slot called directly by this signal.
    emit PointSourceChanged(value);
    applyPointSource();
}
