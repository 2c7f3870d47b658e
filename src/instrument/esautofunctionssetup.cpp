/*
 * Builds one parameter set per frequency band plus one for the gain, all as named children of a
 * single settings object. It then picks a band for a sensor frequency index and gives the bands
 * starting values. The constructor has to run first, because the lookup and the defaults both use
 * the pointers it fills.
 */
#include "instrument/esautofunctionssetup.h"

namespace {

void setPowers(ESTransducerAutoFunctionsSetup *set, int below20m, int at20m, int at50m, int at100m, int beyond100m)
{
    set->setPowerAtLessThan20m(below20m);
    set->setPowerAt20m(at20m);
    set->setPowerAt50m(at50m);
    set->setPowerAt100m(at100m);
    set->setPowerAtMoreThan100m(beyond100m);
}

} // namespace

ESAutoFunctionsSetup::ESAutoFunctionsSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_freq24kSetup = new ESTransducerAutoFunctionsSetup(this, QStringLiteral("Freq24kSetup"));
    m_freq30k33k38kSetup = new ESTransducerAutoFunctionsSetup(this, QStringLiteral("Freq30k33k38kSetup"));
    m_freq50kSetup = new ESTransducerAutoFunctionsSetup(this, QStringLiteral("Freq50kSetup"));
    m_freq100kSetup = new ESTransducerAutoFunctionsSetup(this, QStringLiteral("Freq100kSetup"));
    m_freq200k210kSetup = new ESTransducerAutoFunctionsSetup(this, QStringLiteral("Freq200k210kSetup"));
    m_gainSetup = new GainAutoFunctionSetup(this, QStringLiteral("GainSetup"));
}

ESTransducerAutoFunctionsSetup *ESAutoFunctionsSetup::getFrequencySetup(int, int sensorFrequencyIndex) const
{
    // Index 1 alone selects the 50 kHz set. Index 0 and any other number, negative ones included,
    // end at the 200/210 kHz set, so no index is rejected.
    return sensorFrequencyIndex == 1 ? m_freq50kSetup : m_freq200k210kSetup;
}

void ESAutoFunctionsSetup::setCustomDefaults()
{
    for (ESTransducerAutoFunctionsSetup *set : {m_freq50kSetup, m_freq100kSetup, m_freq200k210kSetup})
        setPowers(set, 50, 50, 100, 100, 100);
    // The low bands are driven with less power.
    for (ESTransducerAutoFunctionsSetup *set : {m_freq24kSetup, m_freq30k33k38kSetup})
        setPowers(set, 30, 30, 60, 60, 60);
    // The second pulse width is written for these two bands only; the other three keep the value
    // they already hold.
    m_freq100kSetup->setPulseWidth2(6000);
    m_freq200k210kSetup->setPulseWidth2(4000);
    m_freq24kSetup->setPulseWidthAtLessThan20m(300);
    m_freq30k33k38kSetup->setPulseWidthAtLessThan20m(300);
}
