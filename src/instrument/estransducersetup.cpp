/*
 * Implements the setters that report changes and the tables that convert between forms of gain. A
 * reporting setter keeps the old value, stores the new one, emits the property signal and lets
 * announceChange decide whether a text goes out. The gain methods share tables matched by index,
 * and splitCombinedGain reverses by arithmetic what CombinedGainOfSensorGain looks up, so the
 * tables and that method must be changed together.
 */
#include "instrument/estransducersetup.h"

#include "settings/signalemitter.h"

#include <QDebug>

namespace {

const float SensorGainFactors[] = {1.0f, 10.0f, 20.0f, 30.0f, 40.0f, 60.0f, 80.0f, 120.0f, 157.0f, 0.25f};
// Gives the combined level with the same factor as a sensor gain: index 1 gives 4, and both factor
// tables then read 10. Levels 2 and 3 do not appear, as no sensor gain has factor 3 or 6.
const int CombinedGainOfSensorGain[] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 0};
const float CombinedGainFactors[] = {0.25f, 1.0f, 3.0f, 6.0f, 10.0f, 20.0f, 30.0f, 40.0f, 60.0f, 80.0f, 120.0f, 157.0f};
const int SensorGainCount = int(sizeof(SensorGainFactors) / sizeof(SensorGainFactors[0]));
const int CombinedGainCount = int(sizeof(CombinedGainFactors) / sizeof(CombinedGainFactors[0]));

// Same order as the PartNumber enumList, since that property's index is used here. The last two
// lack the underscore used in that list.
const char *const PartNumberNames[] = {"HXA220", "HXB220", "HXA220s", "HXA060", "HXB060",
                                       "HXB60220", "LWP7029", "Other200", "Other50"};
const int PartNumberCount = int(sizeof(PartNumberNames) / sizeof(PartNumberNames[0]));

} // namespace

EsTransducerSetup::EsTransducerSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

void EsTransducerSetup::announceChange(const QString &name, int value, int previous, const QString &suffix)
{
    if (value == previous)
        return;
    // The base form builds the text only: a mark never reaches the peer.
    const QString text = SerializableClass::serializeSingleProperty(name, value) + suffix;
    emit signalEmitter()->signalMarkString(text);
}

void EsTransducerSetup::setPartNumber(int value)
{
    // Read before the store; afterwards the old value is gone and a change could not be detected.
    const int previous = m_partNumber;
    m_partNumber = value;
    emit PartNumberChanged(value);
    announceChange(QStringLiteral("PartNumber"), value, previous);
}

void EsTransducerSetup::setRange(int value)
{
    const int previous = m_range;
    m_range = value;
    emit RangeChanged(value);
    announceChange(QStringLiteral("Range"), value, previous);
}

void EsTransducerSetup::setPowerPercentage(int value)
{
    const int previous = m_powerPercentage;
    m_powerPercentage = value;
    emit PowerPercentageChanged(value);
    announceChange(QStringLiteral("PowerPercentage"), value, previous);
}

void EsTransducerSetup::setCombinedGain(int value)
{
    const int previous = m_combinedGain;
    m_combinedGain = value;
    emit CombinedGainChanged(value);
    announceChange(QStringLiteral("CombinedGain"), value, previous);
}

void EsTransducerSetup::setCombinedGainAuto(int value)
{
    const int previous = m_combinedGain;
    m_combinedGain = value;
    emit CombinedGainChanged(value);
    announceChange(QStringLiteral("CombinedGain"), value, previous, QStringLiteral("_auto"));
}

// Listeners of the property are told, but no mark text is made even when the level really changes.
void EsTransducerSetup::storeCombinedGain(int value)
{
    m_combinedGain = value;
    emit CombinedGainChanged(value);
}

void EsTransducerSetup::setTvgPercentage(int value)
{
    const int previous = m_tvgPercentage;
    m_tvgPercentage = value;
    emit TvgPercentageChanged(value);
    announceChange(QStringLiteral("TvgPercentage"), value, previous);
}

float EsTransducerSetup::sensorGainFactor(int sensorGainIndex)
{
    if (sensorGainIndex < 0 || sensorGainIndex >= SensorGainCount)
        return 1.0f;
    return SensorGainFactors[sensorGainIndex];
}

float EsTransducerSetup::combinedGainFactor(int combinedGainIndex) const
{
    if (combinedGainIndex < 0 || combinedGainIndex >= CombinedGainCount)
        return 1.0f;
    return CombinedGainFactors[combinedGainIndex];
}

float EsTransducerSetup::getCombinedGainFactor() const
{
    return combinedGainFactor(m_combinedGain);
}

int EsTransducerSetup::combinedGainIndexFromSensorGainIndex(int sensorGainIndex) const
{
    // Level 1 has factor 1.0, which matches the fallback of sensorGainFactor.
    if (sensorGainIndex < 0 || sensorGainIndex >= SensorGainCount)
        return 1;
    return CombinedGainOfSensorGain[sensorGainIndex];
}

void EsTransducerSetup::writeSensorGainAndSend(int value)
{
    m_sensorGain = value;
    emit SensorGainChanged(value);
    // Only the name is passed, so the member must hold the new value before this call.
    serializeSingleProperty(QStringLiteral("SensorGain"));
}

void EsTransducerSetup::writeSoftwareGainAndSend(int value)
{
    m_softwareGain = value;
    emit SoftwareGainChanged(value);
    serializeSingleProperty(QStringLiteral("SoftwareGain"));
}

void EsTransducerSetup::splitCombinedGain(bool softwareGainInUse)
{
    const int k = m_combinedGain;
    if (k < 0 || k >= CombinedGainCount) {
        // A level from outside the list would send the peer a gain it cannot have.
        qDebug().noquote() << QStringLiteral("EsTransducerSetup::splitCombinedGain - CombinedGain out of range: ")
                                  + QString::number(k);
        return;
    }
    // Sensor factor 1 times software gain 3 or 6 gives the combined factors 3 and 6. With the flag
    // set, the sensor gain is taken to be at index 0 already and is not written.
    if (k == 2 || k == 3) {
        // Levels 3 and 4 are the lowest sensor gain amplified in software.
        if (!softwareGainInUse)
            writeSensorGainAndSend(0);
        writeSoftwareGainAndSend(k == 2 ? 3 : 6);
        return;
    }
    // Level 0 gives 9, level 1 gives 0, and from level 4 up the offset is 3: level 11 gives 8, and
    // both factors are 157.
    const int sensorIndex = k == 0 ? 9 : (k == 1 ? 0 : k - 3);
    // Without this reset an old software gain of 3 would multiply the new sensor gain, making
    // level 4 come out as 30 instead of 10.
    if (softwareGainInUse)
        writeSoftwareGainAndSend(1);
    writeSensorGainAndSend(sensorIndex);
}

QString EsTransducerSetup::partNumberName(int partNumberIndex)
{
    if (partNumberIndex < 0 || partNumberIndex >= PartNumberCount)
        return QStringLiteral("NA");
    return QString::fromLatin1(PartNumberNames[partNumberIndex]);
}

int EsTransducerSetup::frequencyKHzFromIndex(int frequencyIndex)
{
    switch (frequencyIndex) {
    case 0:
        return 200;
    case 1:
        return 50;
    default:
        return 0;
    }
}

int EsTransducerSetup::getSensorFrequencyKHz() const
{
    return frequencyKHzFromIndex(m_sensorFrequency);
}
