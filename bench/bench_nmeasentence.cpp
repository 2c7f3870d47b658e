/*
 * Times the handling of NMEA sentences with Google Benchmark: checking the framing, computing
 * checksums, parsing a GGA body into field objects, formatting outgoing sentences and building the
 * sentence objects. The text benchmarks run over a fixed mix of bodies, framed beforehand where
 * the frame is part of the work. The object benchmarks use two small message classes that hand a
 * static schema table to their base class, and they create the application object first because
 * the fields need it. Inputs are prepared outside the timed loops, and the counts are reported
 * after them.
 */
#include "nmea/nmeaframing.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The bodies of a mix of sentences as bridge equipment sends them.
const char *const Bodies[] = {
    "GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,",
    "GPRMC,092750.000,A,5321.6802,N,00630.3372,W,0.02,31.66,280511,,,A",
    "SDDPT,12.45,0.50,200",
    "SDDBT,40.8,f,12.45,M,6.8,F",
    "HEHDT,274.07,T",
    "GPVTG,31.66,T,,M,0.02,N,0.04,K,A",
    "GPZDA,092750.00,28,05,2011,00,00",
    "VDVBW,12.3,0.1,A,12.1,0.0,A,,V,,V",
    "YXMTW,9.5,C",
    "GPGLL,5321.6802,N,00630.3372,W,092750.000,A,A",
};

QStringList framedMix()
{
    QStringList sentences;
    for (const char *body : Bodies) {
        const QString text = QString::fromLatin1(body);
        // The checksum covers the body alone, so it is computed before the dollar sign and the
        // star are added: SDDPT,12.45,0.50,200 becomes $SDDPT,12.45,0.50,200*, then the checksum,
        // carriage return and line feed.
        sentences << QLatin1Char('$') + text + QLatin1Char('*') + calculateNmeaChecksum(text) + QStringLiteral("\r\n");
    }
    return sentences;
}

// Fields of a GGA sentence with the catalogue's kind of schemas.
class BenchGga : public NmeaMessage
{
public:
    explicit BenchGga(const QString &talker) : NmeaMessage(talker, QStringLiteral("GGA"))
    {
        // Built on the first construction and shared by later objects, so the table's cost falls
        // on that first object alone. Its 14 rows follow the order of the values in a GGA body:
        // the first goes with 092750.000, the sixth with the quality 1, and the last two with the
        // empty values after the final M.
        static const NmeaFieldTable table{
            {"UtcOfPosition", "type=float sendDecimals=3 validityLimit=15"},
            {"Latitude", "type=float fixedDigitsBeforePoint=4 sendDecimals=4"},
            {"NorthOrSouth", "type=string validator=[NS]{1,1} fixedLength=1"},
            {"Longitude", "type=float fixedDigitsBeforePoint=5 sendDecimals=4"},
            {"EastOrWest", "type=string validator=[EW]{1,1} fixedLength=1"},
            {"Quality", "type=int canBeNullField=false fixedLength=1 validator=0;8 defaultValue=0"},
            {"SatellitesInUse", "type=int maxFieldLength=2 validator=0;30"},
            {"Hdop", "type=float sendDecimals=2 validator=0;100"},
            {"AntennaAltitude", "type=float sendDecimals=1"},
            {"AltitudeUnit", "type=string validator=M fixedLength=1"},
            {"GeoidalSeparation", "type=float sendDecimals=1"},
            {"SeparationUnit", "type=string validator=M fixedLength=1"},
            {"AgeOfDifferentialData", "type=float"},
            {"DifferentialStationId", "type=int maxFieldLength=4 validator=0;1023"},
        };
        initializeFields(table);
    }
};

class BenchDpt : public NmeaMessage
{
public:
    explicit BenchDpt(const QString &talker) : NmeaMessage(talker, QStringLiteral("DPT"))
    {
        static const NmeaFieldTable table{
            {"DepthBlwTransducer", "type=float sendDecimals=2 validator=0;10000"},
            {"Offset", "type=float sendDecimals=2"},
            {"MaxRangeScale", "type=float sendDecimals=0"},
        };
        initializeFields(table);
    }
};

// Field objects share a timer, which needs an application object.
void ensureApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static like the application itself. Later calls find everything built and do nothing.
    static int argc = 1;
    static char name[] = "bench_nmeasentence";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Call it after the timed loop, when the iteration count is final. With the mix of 10 sentences,
// 1000 iterations count as 10,000 sentences; the rate counter divides that by the elapsed time.
void reportSentences(benchmark::State &state, int perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.counters["sentences/s"] =
        benchmark::Counter(double(state.iterations()) * perIteration, benchmark::Counter::kIsRate);
}

void BM_CheckNmeaSentence(benchmark::State &state)
{
    const QStringList mix = framedMix();
    for (auto _ : state) {
        for (const QString &sentence : mix) {
            // The check gets a copy, so the mix stays the same for the next iteration whatever
            // happens to the argument. QString shares its data, so the copy itself costs little.
            QString copy = sentence;
            benchmark::DoNotOptimize(checkNmeaSentence(copy));
        }
    }
    reportSentences(state, mix.size());
}
BENCHMARK(BM_CheckNmeaSentence);

void BM_Checksum(benchmark::State &state)
{
    QStringList bodies;
    for (const char *body : Bodies)
        bodies << QString::fromLatin1(body);
    for (auto _ : state) {
        for (const QString &body : qAsConst(bodies))
            benchmark::DoNotOptimize(calculateNmeaChecksum(body));
    }
    reportSentences(state, bodies.size());
}
BENCHMARK(BM_Checksum);

// Splitting a received GGA into its field objects, with every field's checks.
void BM_FieldSplit(benchmark::State &state)
{
    // Must come before the message, whose field objects need the application. One message is
    // parsed into again and again, which leaves construction out of the figure.
    ensureApplication();
    BenchGga message(QStringLiteral("GP"));
    const QString fields = QStringLiteral("092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.deserializeParamaters(fields));
    reportSentences(state, 1);
}
BENCHMARK(BM_FieldSplit);

void BM_OutgoingFormatting(benchmark::State &state)
{
    // Both messages are filled before the loop, so the parsing is not timed. An iteration formats
    // one GGA and one DPT sentence, hence the 2 in the report.
    ensureApplication();
    BenchGga gga(QStringLiteral("SD"));
    gga.deserializeParamaters(QStringLiteral("092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,"));
    gga.setFieldsText(QString());
    BenchDpt dpt(QStringLiteral("SD"));
    dpt.deserializeParamaters(QStringLiteral("12.45,0.50,200"));
    dpt.setFieldsText(QString());
    for (auto _ : state) {
        benchmark::DoNotOptimize(gga.getCompleteSentence());
        benchmark::DoNotOptimize(dpt.getCompleteSentence());
    }
    reportSentences(state, 2);
}
BENCHMARK(BM_OutgoingFormatting);

// What every received sentence costs before parsing: its object, fields and validators.
void BM_BuildSentenceObject(benchmark::State &state)
{
    ensureApplication();
    for (auto _ : state) {
        // Declared inside the loop, so the figure holds destruction as well as construction.
        // Passing the address on keeps the compiler from dropping an object that nothing reads.
        BenchGga message(QStringLiteral("GP"));
        benchmark::DoNotOptimize(&message);
    }
    reportSentences(state, 1);
}
BENCHMARK(BM_BuildSentenceObject);

// Joins the two costs measured apart above: each iteration parses into a new object, where
// BM_FieldSplit reuses one.
void BM_BuildAndParse(benchmark::State &state)
{
    ensureApplication();
    const QString fields = QStringLiteral("092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,");
    for (auto _ : state) {
        BenchGga message(QStringLiteral("GP"));
        benchmark::DoNotOptimize(message.deserializeParamaters(fields));
    }
    reportSentences(state, 1);
}
BENCHMARK(BM_BuildAndParse);

} // namespace
