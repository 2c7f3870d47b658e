/*
 * Bundles the band and gain parameter sets as child settings objects, reachable as constant Qt
 * properties or through plain getters. The pointers are assigned once, in the constructor, which
 * is what allows the properties to be CONSTANT and to have no notify signal. Changes happen inside
 * the child sets, so a listener has to connect to those.
 */
#pragma once

#include "instrument/estransducerautofunctionssetup.h"
#include "instrument/gainautofunctionsetup.h"
#include "settings/setupserializableclass.h"

#include <QString>

// Parameters of the automatic functions: one set per frequency band and one
// for the signal-based gain.
class ESAutoFunctionsSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(ESTransducerAutoFunctionsSetup *Freq24kSetup READ getFreq24kSetup CONSTANT)
    Q_PROPERTY(ESTransducerAutoFunctionsSetup *Freq30k33k38kSetup READ getFreq30k33k38kSetup CONSTANT)
    Q_PROPERTY(ESTransducerAutoFunctionsSetup *Freq50kSetup READ getFreq50kSetup CONSTANT)
    Q_PROPERTY(ESTransducerAutoFunctionsSetup *Freq100kSetup READ getFreq100kSetup CONSTANT)
    Q_PROPERTY(ESTransducerAutoFunctionsSetup *Freq200k210kSetup READ getFreq200k210kSetup CONSTANT)
    Q_PROPERTY(GainAutoFunctionSetup *GainSetup READ getGainSetup CONSTANT)

public:
    explicit ESAutoFunctionsSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // The child pointers are not taken over from the source. They keep their null initialisers, so
    // no set ends up with two owners.
    ESAutoFunctionsSetup(const ESAutoFunctionsSetup &other) : SetupSerializableClass(other) {}

    ESTransducerAutoFunctionsSetup *getFreq24kSetup() const { return m_freq24kSetup; }
    ESTransducerAutoFunctionsSetup *getFreq30k33k38kSetup() const { return m_freq30k33k38kSetup; }
    ESTransducerAutoFunctionsSetup *getFreq50kSetup() const { return m_freq50kSetup; }
    ESTransducerAutoFunctionsSetup *getFreq100kSetup() const { return m_freq100kSetup; }
    ESTransducerAutoFunctionsSetup *getFreq200k210kSetup() const { return m_freq200k210kSetup; }
    GainAutoFunctionSetup *getGainSetup() const { return m_gainSetup; }

    // The set for a "SensorFrequency" index (0 200 kHz, 1 50 kHz); the first
    // argument is not read.
    ESTransducerAutoFunctionsSetup *getFrequencySetup(int channel, int sensorFrequencyIndex) const;

    // Writes powers to all five band sets and leaves the gain set alone. It dereferences the band
    // pointers, so they must have been built.
    void setCustomDefaults() override;

private:
    ESTransducerAutoFunctionsSetup *m_freq24kSetup = nullptr;
    ESTransducerAutoFunctionsSetup *m_freq30k33k38kSetup = nullptr;
    ESTransducerAutoFunctionsSetup *m_freq50kSetup = nullptr;
    ESTransducerAutoFunctionsSetup *m_freq100kSetup = nullptr;
    ESTransducerAutoFunctionsSetup *m_freq200k210kSetup = nullptr;
    GainAutoFunctionSetup *m_gainSetup = nullptr;
};
