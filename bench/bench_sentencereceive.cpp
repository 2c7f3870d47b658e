#include "nmea/nmeaerrortype.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeamessage.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A fixed mix of sentences as bridge equipment sends them, one of each common type.
const char *const Bodies[] = {
    "SDDPT,12.45,0.50,200",
    "SDDBT,40.8,f,12.45,M,6.8,F",
    "GPGGA,092750.00,5321.6802,N,00630.3372,W,1,08,1.03,61.7,M,55.2,M,,",
    "GPRMC,123519.00,A,5930.5000,N,01803.2000,E,12.5,054.7,230394,3.1,W,A,S",
    "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A",
    "GPZDA,201530.00,04,07,2002,00,00",
    "HEHDT,274.07,T",
    "VWVHW,274.1,T,,M,12.5,N,23.2,K",
    "YXMTW,9.5,C",
    "IIALR,123456.00,007,A,V,Shallow water",
};

QStringList framedMix()
{
    QStringList sentences;
    for (const char *body : Bodies) {
        const QString text = QString::fromLatin1(body);
        sentences << QLatin1Char('$') + text + QLatin1Char('*') + calculateNmeaChecksum(text) + QStringLiteral("\r\n");
    }
    return sentences;
}

// Field objects share a timer, which needs an application object.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_sentencereceive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// What the receive pipeline does with each sentence before a handler sees
// it: check the framing, create the sentence object from talker and
// formatter, and parse its fields. 0 when every step succeeds.
int receive(const QString &sentence)
{
    QString checked = sentence;
    const NmeaErrorType framing = checkNmeaSentence(checked);
    if (framing != SentenceOk)
        return framing;
    const int star = sentence.indexOf(QLatin1Char('*'));
    const int comma = sentence.indexOf(QLatin1Char(','));
    const QString address = sentence.mid(1, comma - 1);
    const bool proprietary = address.startsWith(QLatin1String("PVRL"));
    const QString talker = proprietary ? address.left(4) : address.left(2);
    const QString formatter = address.mid(talker.size());
    const std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(talker, formatter));
    if (!message)
        return -1;
    return message->deserializeParamaters(sentence.mid(comma + 1, star - comma - 1));
}

void BM_ReceiveParseMix(benchmark::State &state)
{
    ensureApplication();
    const QStringList mix = framedMix();
    for (const QString &sentence : mix) {
        const int result = receive(sentence);
        if (result != 0) {
            const QString why = result < 0 ? QStringLiteral("no sentence class for ") : QStringLiteral("refused: ");
            state.SkipWithError(qPrintable(why + sentence.trimmed()));
            return;
        }
    }
    for (auto _ : state) {
        for (const QString &sentence : mix)
            benchmark::DoNotOptimize(receive(sentence));
    }
    state.SetItemsProcessed(state.iterations() * mix.size());
    state.counters["sentences/s"] =
        benchmark::Counter(double(state.iterations()) * mix.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveParseMix);

} // namespace
