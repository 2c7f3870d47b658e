#include "history/historysampler.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const qint64 MinuteMs = 60 * 1000;

// Columns arriving at one rate for a spell: every intervalMs a group of
// columns at once (a burst, or a ping and the store's repeats of it).
struct Spell
{
    qint64 durationMs;
    double intervalMs;
    int columnsAtOnce;
    // The arrival clock stepped by this much as the spell begins.
    qint64 clockStepMs;
};

// Each sample taken: the instant of the column (ms of the arrival clock, as
// stepped), the echo time it came at (the arrivals as the spells ran, no step
// counted) and the column's number from 1.
struct Sample
{
    qint64 arrivalMs;
    qint64 echoMs;
    int column;
};

QList<Sample> run(HistorySampler &sampler, const QList<Spell> &spells)
{
    QList<Sample> samples;
    qint64 echoMs = 0;
    qint64 stepMs = 0;
    int column = 0;
    for (const Spell &spell : spells) {
        stepMs += spell.clockStepMs;
        const qint64 begin = echoMs;
        for (int n = 0;; ++n) {
            const qint64 at = begin + qint64(n * spell.intervalMs + 0.5);
            if (at >= begin + spell.durationMs)
                break;
            echoMs = at;
            for (int i = 0; i < spell.columnsAtOnce; ++i) {
                ++column;
                if (sampler.takesSample(at + stepMs))
                    samples.append({at + stepMs, at, column});
            }
        }
        echoMs = begin + spell.durationMs;
    }
    return samples;
}

int samplesWithin(const QList<Sample> &samples, qint64 fromEchoMs, qint64 toEchoMs)
{
    return int(std::count_if(samples.cbegin(), samples.cend(), [&](const Sample &sample) {
        return sample.echoMs >= fromEchoMs && sample.echoMs < toEchoMs;
    }));
}

// The longest echo time between two samples that follow each other.
qint64 longestGapMs(const QList<Sample> &samples)
{
    qint64 longest = 0;
    for (int i = 1; i < samples.size(); ++i)
        longest = std::max(longest, samples.at(i).echoMs - samples.at(i - 1).echoMs);
    return longest;
}

// The most samples taken at one instant of echo time.
int mostAtOnce(const QList<Sample> &samples)
{
    int most = 0;
    for (int i = 0; i < samples.size();) {
        int j = i;
        while (j < samples.size() && samples.at(j).echoMs == samples.at(i).echoMs)
            ++j;
        most = std::max(most, j - i);
        i = j;
    }
    return most;
}

} // namespace

Q_DECLARE_METATYPE(QList<Spell>)

// When the depth history takes its samples: one per ten seconds of echo
// time, however fast the columns come, in bursts, or with the arrival clock
// stepped either way.
class tst_historysampler : public QObject
{
    Q_OBJECT

private slots:
    void oneSampleEveryTenSecondsWhateverThePingRate_data();
    void oneSampleEveryTenSecondsWhateverThePingRate();
    void aColumnASecondTakesEveryTenth();
    void clockStepsNeitherStallNorFlood_data();
    void clockStepsNeitherStallNorFlood();
    void periodIsTheSamplersOwn();
};

void tst_historysampler::oneSampleEveryTenSecondsWhateverThePingRate_data()
{
    QTest::addColumn<QList<Spell>>("spells");
    // The longest echo time between two samples: ten seconds and the
    // columns' spacing at most.
    QTest::addColumn<qint64>("longestGapMs");

    const qint64 run = 30 * MinuteMs;
    QTest::newRow("0.3 a second") << QList<Spell>{{run, 10000.0 / 3, 1, 0}} << qint64(13334);
    // A ping and the echo store's repeats of it, a column a second between them.
    QTest::newRow("0.3 a second, each with two repeats at once") << QList<Spell>{{run, 10000.0 / 3, 3, 0}}
                                                                 << qint64(13334);
    QTest::newRow("0.5 a second") << QList<Spell>{{run, 2000, 1, 0}} << qint64(10000);
    QTest::newRow("1 a second") << QList<Spell>{{run, 1000, 1, 0}} << qint64(10000);
    QTest::newRow("5 a second") << QList<Spell>{{run, 200, 1, 0}} << qint64(10000);
    QTest::newRow("10 a second") << QList<Spell>{{run, 100, 1, 0}} << qint64(10000);
    QTest::newRow("20 a second") << QList<Spell>{{run, 50, 1, 0}} << qint64(10000);
    QTest::newRow("two transducers, 5 and 1 a second") << QList<Spell>{{run, 1000, 6, 0}} << qint64(10000);
    // Columns taken by the second, every second's ten at once.
    QTest::newRow("10 a second, each second's at once") << QList<Spell>{{run, 1000, 10, 0}} << qint64(10000);
    // The program held up 12 s every minute, then the columns of that time at
    // once: what fell due meanwhile is made up there.
    QList<Spell> heldUp;
    for (int minute = 0; minute < 30; ++minute)
        heldUp << Spell{12000, 12000, 0, 0} << Spell{100, 100, 120, 0} << Spell{47900, 100, 1, 0};
    QTest::newRow("10 a second, held up 12 s a minute") << heldUp << qint64(22000);
    // Faster to slower and back, the rate changing every minute.
    QList<Spell> changing;
    for (int minute = 0; minute < 10; ++minute)
        changing << Spell{MinuteMs, 50, 1, 0} << Spell{MinuteMs, 10000.0 / 3, 1, 0} << Spell{MinuteMs, 1000, 1, 0};
    QTest::newRow("20, 0.3 and 1 a second in turn") << changing << qint64(13334);
}

// Ten minutes of echo time take 60 samples, whatever the rate; none lags
// more than a column's spacing behind its ten seconds.
void tst_historysampler::oneSampleEveryTenSecondsWhateverThePingRate()
{
    QFETCH(QList<Spell>, spells);
    QFETCH(qint64, longestGapMs);
    HistorySampler sampler;
    const QList<Sample> samples = run(sampler, spells);
    QVERIFY(samples.size() > 20);
    // From a sample on, ten minutes, three times over.
    for (int from : {0, 18, 36}) {
        const qint64 begin = samples.at(from).echoMs;
        QCOMPARE(samplesWithin(samples, begin, begin + 10 * MinuteMs), 60);
    }
    QVERIFY2(::longestGapMs(samples) <= longestGapMs, qPrintable(QString::number(::longestGapMs(samples))));
    QVERIFY(mostAtOnce(samples) <= 2);
}

// A column a second, the pings' or the echo store's repeated and empty ones:
// the tenth column takes the sample, and every tenth after it.
void tst_historysampler::aColumnASecondTakesEveryTenth()
{
    HistorySampler sampler;
    const QList<Sample> samples = run(sampler, {{10 * MinuteMs, 1000, 1, 0}});
    QCOMPARE(samples.size(), 60);
    for (int i = 0; i < samples.size(); ++i)
        QCOMPARE(samples.at(i).column, 10 * (i + 1));
}

void tst_historysampler::clockStepsNeitherStallNorFlood_data()
{
    QTest::addColumn<double>("intervalMs");
    QTest::addColumn<qint64>("stepMs");
    // Samples taken on the first columns after the step, at most.
    QTest::addColumn<int>("atTheStep");

    const qint64 hour = 60 * MinuteMs;
    QTest::newRow("10 a second, put back an hour") << 100.0 << -hour << 1;
    QTest::newRow("10 a second, put back a second") << 100.0 << qint64(-1000) << 1;
    QTest::newRow("0.3 a second, put back an hour") << 10000.0 / 3 << -hour << 1;
    QTest::newRow("10 a second, a day back") << 100.0 << -24 * hour << 1;
    // Time the unit did not see pass column by column: two samples more at most.
    QTest::newRow("10 a second, an hour on") << 100.0 << hour << 3;
    QTest::newRow("0.3 a second, an hour on") << 10000.0 / 3 << hour << 3;
    QTest::newRow("10 a second, 15 s on") << 100.0 << qint64(15000) << 2;
}

// The arrival clock stepped mid-run: put back, the next sample comes as it
// would have, not the length of the step later; put on, a few samples at most
// come at once, then one every ten seconds again.
void tst_historysampler::clockStepsNeitherStallNorFlood()
{
    QFETCH(double, intervalMs);
    QFETCH(qint64, stepMs);
    QFETCH(int, atTheStep);
    HistorySampler sampler;
    const qint64 spell = 10 * MinuteMs + 3456;
    const QList<Sample> samples =
        run(sampler, {{spell, intervalMs, 1, 0}, {spell, intervalMs, 1, stepMs}, {spell, intervalMs, 1, 0}});

    const int firstAfter = int(std::find_if(samples.cbegin(), samples.cend(),
                                            [&](const Sample &sample) { return sample.echoMs >= spell; })
                               - samples.cbegin());
    QVERIFY(firstAfter > 0 && firstAfter < samples.size());
    const qint64 before = samples.at(firstAfter - 1).echoMs;
    const qint64 spacingMs = qint64(std::ceil(intervalMs));
    QVERIFY2(samples.at(firstAfter).echoMs - before <= 10000 + spacingMs,
             qPrintable(QString::number(samples.at(firstAfter).echoMs - before)));
    int soon = 0;
    while (firstAfter + soon < samples.size() && samples.at(firstAfter + soon).echoMs <= spell + 2 * spacingMs)
        ++soon;
    QVERIFY2(soon <= atTheStep, qPrintable(QString::number(soon)));
    const qint64 begin = spell + 20000;
    QCOMPARE(samplesWithin(samples, begin, begin + 10 * MinuteMs), 60);
    QVERIFY(::longestGapMs(samples) <= 10000 + spacingMs);
}

// Every timer period is a member: another period samples by it.
void tst_historysampler::periodIsTheSamplersOwn()
{
    HistorySampler sampler;
    QCOMPARE(sampler.periodMs(), HistorySampler::defaultPeriodMs);
    QCOMPARE(HistorySampler::defaultPeriodMs, qint64(10000));
    sampler.setPeriodMs(2000);
    const QList<Sample> samples = run(sampler, {{MinuteMs, 100, 1, 0}});
    QCOMPARE(samples.size(), 30);
}

QTEST_APPLESS_MAIN(tst_historysampler)
#include "tst_historysampler.moc"
