/*
 * Creates the four result objects and condenses channel 1 into one text of a rating and a time.
 * The summary is a snapshot: nothing here connects it to the results, so it has to be updated
 * again after they change.
 */
#include "diagnostics/noiseselftestcontainer.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Has to match the TestDateTime default in the results class letter for letter.
const QString NotTested = QStringLiteral("Not_Tested");

// The junction box writes English month names; the machine's locale must not
// change how they are read or shown.
QString timeText(const QString &testDateTime)
{
    const QLocale english = QLocale::c();
    // Qt reads a two-digit year as 19xx, so 21 becomes 1921 and the added hundred years make it
    // 2021.
    const QDateTime parsed = english.toDateTime(testDateTime, QStringLiteral("yy_MMM_dd_(HH:mm:ss)"));
    if (!parsed.isValid())
        return QString();
    return english.toString(parsed.addYears(100), QStringLiteral("dd.MMM.yyyy HH:mm:ss"));
}

} // namespace

NoiseSelfTestContainer::NoiseSelfTestContainer(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_noiseTestResultsCh1FreqLow = new NoiseSelfTestResults(this, QStringLiteral("NoiseTestResultsCh1FreqLow"));
    m_noiseTestResultsCh2FreqLow = new NoiseSelfTestResults(this, QStringLiteral("NoiseTestResultsCh2FreqLow"));
    m_noiseTestResultsCh1FreqHigh = new NoiseSelfTestResults(this, QStringLiteral("NoiseTestResultsCh1FreqHigh"));
    m_noiseTestResultsCh2FreqHigh = new NoiseSelfTestResults(this, QStringLiteral("NoiseTestResultsCh2FreqHigh"));
    // Reads the channel 1 objects, so they have to exist by now.
    updateNoiseResultCH1();
}

void NoiseSelfTestContainer::updateNoiseResultCH1()
{
    // Low-frequency averages first, then high: the index test below relies on this order.
    const double averages[] = {
        m_noiseTestResultsCh1FreqLow->getExternalNoiseAvg(),
        m_noiseTestResultsCh1FreqLow->getInternalNoiseAvg(),
        m_noiseTestResultsCh1FreqHigh->getExternalNoiseAvg(),
        m_noiseTestResultsCh1FreqHigh->getInternalNoiseAvg(),
    };
    double maximum = 0.0;
    int index = 0;
    for (int i = 0; i < 4; ++i) {
        // Strictly greater: ties keep the earlier entry and NaN never wins.
        if (averages[i] > maximum) {
            maximum = averages[i];
            index = i;
        }
    }
    const QString testDateTime = index < 2 ? m_noiseTestResultsCh1FreqLow->getTestDateTime()
                                           : m_noiseTestResultsCh1FreqHigh->getTestDateTime();

    QString word;
    QString time;
    if (testDateTime == NotTested) {
        word = QStringLiteral("-/-");
    } else {
        // Each limit belongs to the worse rating: 19.9 is Good, 20.0 Poor and 40.0 Bad.
        if (maximum < 20.0)
            word = QStringLiteral("Good");
        else if (maximum < 40.0)
            word = QStringLiteral("Poor");
        else
            word = QStringLiteral("Bad");
        time = timeText(testDateTime);
    }
    setNoiseResultCH1(word + QLatin1Char(' ') + time);
    setPropertyValid(QStringLiteral("NoiseResultCH1"), true);
}
