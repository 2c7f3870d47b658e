/*
 * Stores single settings and announces them: each setter writes its field first and then emits the
 * matching change signal, so a directly connected slot that calls the getter already sees the new
 * value. Neither equality nor range is tested, so writing the current value again still notifies
 * listeners. A slot that unconditionally writes back to the same property would therefore re-enter
 * the setter without end.
 */
#include "instrument/esotherlocalsettings.h"

ESOtherLocalSettings::ESOtherLocalSettings(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
}

// Only the base part receives other; the fields of this class start from their in-class
// initializers, so a copy holds zeros here whatever other held.
ESOtherLocalSettings::ESOtherLocalSettings(const ESOtherLocalSettings &other)
    : LocalSerializableClass(other)
{
}

void ESOtherLocalSettings::setNone(int value)
{
    m_none = value;
    emit NoneChanged(value);
}

void ESOtherLocalSettings::setTimeMode(int value)
{
    m_timeMode = value;
    emit TimeModeChanged(value);
}

void ESOtherLocalSettings::setNMEALoopTest(int value)
{
    m_nMEALoopTest = value;
    emit NMEALoopTestChanged(value);
}

void ESOtherLocalSettings::setNmeaPort1Status(int value)
{
    m_nmeaPort1Status = value;
    emit NmeaPort1StatusChanged(value);
}

void ESOtherLocalSettings::setNmeaPort2Status(int value)
{
    m_nmeaPort2Status = value;
    emit NmeaPort2StatusChanged(value);
}

void ESOtherLocalSettings::setNmeaPort3Status(int value)
{
    m_nmeaPort3Status = value;
    emit NmeaPort3StatusChanged(value);
}

void ESOtherLocalSettings::setTransducer(int value)
{
    m_transducer = value;
    emit TransducerChanged(value);
}

void ESOtherLocalSettings::setSelectedConnectorOnRuntimeScreen(int value)
{
    m_selectedConnectorOnRuntimeScreen = value;
    emit SelectedConnectorOnRuntimeScreenChanged(value);
}

void ESOtherLocalSettings::setShowMarksOnHistoryScreen(int value)
{
    m_showMarksOnHistoryScreen = value;
    emit ShowMarksOnHistoryScreenChanged(value);
}

void ESOtherLocalSettings::setMarkTypeToShowOnHistoryScreen(int value)
{
    m_markTypeToShowOnHistoryScreen = value;
    emit MarkTypeToShowOnHistoryScreenChanged(value);
}

void ESOtherLocalSettings::setHistoryRangeValue(double value)
{
    m_historyRangeValue = value;
    emit HistoryRangeValueChanged(value);
}

// Takes a position in the range lists, not a depth. m_historyRangeValue is left as it is, so a
// caller that wants both in step writes both.
void ESOtherLocalSettings::setHistoryRange(int value)
{
    m_historyRange = value;
    emit HistoryRangeChanged(value);
}

void ESOtherLocalSettings::setHistoryShowChannel(int value)
{
    m_historyShowChannel = value;
    emit HistoryShowChannelChanged(value);
}

void ESOtherLocalSettings::setScopeRangeY(double value)
{
    m_scopeRangeY = value;
    emit ScopeRangeYChanged(value);
}

void ESOtherLocalSettings::setNoiseResShowChannel(int value)
{
    m_noiseResShowChannel = value;
    emit NoiseResShowChannelChanged(value);
}

void ESOtherLocalSettings::setNoiseResShowFreq(int value)
{
    m_noiseResShowFreq = value;
    emit NoiseResShowFreqChanged(value);
}
