/*
 * Groups the noise results by channel and frequency and offers a short text per channel for
 * display. The results are filled through their own setters; the channel 1 text is then worked out
 * on request and published through its setter and signal.
 */
#pragma once

#include "diagnostics/noiseselftestresults.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The four noise self-test results and a summary text per channel. The
// summaries are not stored: only the results have files.
class NoiseSelfTestContainer : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("NoiseResultCH1", "type=value name=NoiseResultCH1 nameToDisplay=Ch_1_Noise: validator=regex;. defaultValue=Not_Tested isNumeric=false showStatus=true")
    Q_CLASSINFO("NoiseResultCH2", "type=value name=NoiseResultCH2 nameToDisplay=Ch_2_Noise: validator=regex;. defaultValue=Not_Tested isNumeric=false showStatus=true")
    Q_PROPERTY(QString NoiseResultCH1 READ getNoiseResultCH1 WRITE setNoiseResultCH1 NOTIFY NoiseResultCH1Changed)
    Q_PROPERTY(QString NoiseResultCH2 READ getNoiseResultCH2 WRITE setNoiseResultCH2 NOTIFY NoiseResultCH2Changed)
    Q_PROPERTY(NoiseSelfTestResults *NoiseTestResultsCh1FreqLow READ getNoiseTestResultsCh1FreqLow CONSTANT)
    Q_PROPERTY(NoiseSelfTestResults *NoiseTestResultsCh2FreqLow READ getNoiseTestResultsCh2FreqLow CONSTANT)
    Q_PROPERTY(NoiseSelfTestResults *NoiseTestResultsCh1FreqHigh READ getNoiseTestResultsCh1FreqHigh CONSTANT)
    Q_PROPERTY(NoiseSelfTestResults *NoiseTestResultsCh2FreqHigh READ getNoiseTestResultsCh2FreqHigh CONSTANT)

public:
    explicit NoiseSelfTestContainer(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Passes on the base part alone: the result pointers of the copy stay null, so do not request
    // its channel 1 rating.
    NoiseSelfTestContainer(const NoiseSelfTestContainer &other) : SetupSerializableClass(other) {}

    // Returns the text last stored and calculates nothing, so it can be older than the results.
    QString getNoiseResultCH1() const { return m_noiseResultCH1; }
    void setNoiseResultCH1(const QString &value) { m_noiseResultCH1 = value; emit NoiseResultCH1Changed(value); }
    QString getNoiseResultCH2() const { return m_noiseResultCH2; }
    // The channel 1 update does not touch this text; it changes when a caller writes it.
    void setNoiseResultCH2(const QString &value) { m_noiseResultCH2 = value; emit NoiseResultCH2Changed(value); }

    // Points to the live object, created once in the constructor. The pointer property is
    // constant; changes of the figures are signalled by the object itself.
    NoiseSelfTestResults *getNoiseTestResultsCh1FreqLow() const { return m_noiseTestResultsCh1FreqLow; }
    NoiseSelfTestResults *getNoiseTestResultsCh2FreqLow() const { return m_noiseTestResultsCh2FreqLow; }
    NoiseSelfTestResults *getNoiseTestResultsCh1FreqHigh() const { return m_noiseTestResultsCh1FreqHigh; }
    NoiseSelfTestResults *getNoiseTestResultsCh2FreqHigh() const { return m_noiseTestResultsCh2FreqHigh; }

    // Rates channel 1 by the largest of its four noise averages and adds the
    // time of the test that holds it: "Good 05.Mar.2021 14:22:10", "-/- ".
    void updateNoiseResultCH1();

signals:
    // Emitted on every write, even if the text is the same.
    void NoiseResultCH1Changed(QString value);
    void NoiseResultCH2Changed(QString value);

private:
    QString m_noiseResultCH1;
    QString m_noiseResultCH2;
    // Null until the constructor body has created the objects.
    NoiseSelfTestResults *m_noiseTestResultsCh1FreqLow = nullptr;
    NoiseSelfTestResults *m_noiseTestResultsCh2FreqLow = nullptr;
    NoiseSelfTestResults *m_noiseTestResultsCh1FreqHigh = nullptr;
    NoiseSelfTestResults *m_noiseTestResultsCh2FreqHigh = nullptr;
};
