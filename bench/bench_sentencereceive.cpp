#include "countingallocator.h"

#include "nmea/nmeaerrortype.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeamessage.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <benchmark/benchmark.h>

#include <memory>

// The same source builds against the code before the sentence pool, to
// measure both side by side; there only the fresh-object road exists.
#if __has_include("nmea/nmeamessagepool.h")
#include "nmea/nmeamessagepool.h"
#define CU_BENCH_HAS_POOL 1
#endif

namespace {

// What the receive road gives a sentence besides the error kinds.
const int NoSentenceClass = -1;
const int AddressDropped = -2;

struct FixtureSentence
{
    QString text;
    int expected;
};

// Lines of bench/data: the expected result, a space and the sentence; see
// receive_mix.txt for the notation.
QVector<FixtureSentence> readFixture(const char *name)
{
    QVector<FixtureSentence> sentences;
    QFile file(QStringLiteral(CU_BENCH_DATA_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sentences;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int space = line.indexOf(QLatin1Char(' '));
        QString text = line.mid(space + 1);
        if (!text.contains(QLatin1Char('*'))) {
            const bool started = text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('!'));
            const QString body = started ? text.mid(1) : text;
            text = (started ? text.left(1) : QStringLiteral("$")) + body + QLatin1Char('*')
                + calculateNmeaChecksum(body);
        }
        sentences.append({text + QStringLiteral("\r\n"), line.left(space).toInt()});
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
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// Splits the address as the receive pipeline does: false to drop it.
bool splitAddress(const QString &address, QString *talker, QString *formatter)
{
    if (address.startsWith(QLatin1String("PVRL"))) {
        *talker = address.left(4);
        *formatter = address.mid(4);
        return true;
    }
    if (address.size() != 5)
        return false;
    *talker = address.left(2);
    *formatter = address.mid(2);
    return true;
}

// The receive pipeline's steps before a handler sees a sentence, with a new
// sentence object for every sentence: check the framing, split the address,
// create the object from talker and formatter, and parse its fields.
int receiveWithFreshObject(const QString &sentence)
{
    QString checked = sentence;
    const NmeaErrorType framing = checkNmeaSentence(checked);
    if (framing != SentenceOk)
        return framing;
    const int star = sentence.indexOf(QLatin1Char('*'));
    const QString text = sentence.mid(1, star - 1);
    const int comma = text.indexOf(QLatin1Char(','));
    QString talker;
    QString formatter;
    if (!splitAddress(comma < 0 ? text : text.left(comma), &talker, &formatter))
        return AddressDropped;
    const std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(talker, formatter));
    if (!message)
        return NoSentenceClass;
    return message->deserializeParamaters(comma < 0 ? QString() : text.mid(comma + 1));
}

#ifdef CU_BENCH_HAS_POOL
// The same steps as the pipeline takes them now: the text is read in place
// and the sentence object comes from the run's pool.
int receiveFromPool(NmeaMessagePool &pool, const QString &sentence)
{
    const NmeaErrorType framing = classifyNmeaSentence(sentence);
    if (framing != SentenceOk)
        return framing;
    const QStringView text = QStringView(sentence).mid(1, sentence.indexOf(QLatin1Char('*')) - 1);
    const int comma = int(text.indexOf(QLatin1Char(',')));
    const QStringView address = comma < 0 ? text : text.left(comma);
    QStringView talker;
    QStringView formatter;
    if (address.startsWith(QLatin1String("PVRL"))) {
        talker = address.left(4);
        formatter = address.mid(4);
    } else if (address.size() == 5) {
        talker = address.left(2);
        formatter = address.mid(2);
    } else {
        return AddressDropped;
    }
    const NmeaMessagePool::Lease message = pool.acquire(talker, formatter);
    if (!message)
        return NoSentenceClass;
    return comma < 0 ? message->deserializeParamaters(QString()) : message->deserializeFields(text.mid(comma + 1));
}
#endif

template<class Receive>
void runReceive(benchmark::State &state, const char *fixture, Receive receive)
{
    ensureApplication();
    const QVector<FixtureSentence> mix = readFixture(fixture);
    if (mix.isEmpty()) {
        state.SkipWithError("fixture missing or empty");
        return;
    }
    // The figures mean something only while each sentence takes its road.
    for (const FixtureSentence &sentence : mix) {
        const int result = receive(sentence.text);
        if (result != sentence.expected) {
            const QString why = QStringLiteral("result %1 instead of %2: ").arg(result).arg(sentence.expected);
            state.SkipWithError(qPrintable(why + sentence.text.trimmed()));
            return;
        }
    }
    const long long allocationsBefore = CountingAllocator::count();
    for (auto _ : state) {
        for (const FixtureSentence &sentence : mix)
            benchmark::DoNotOptimize(receive(sentence.text));
    }
    const double sentences = double(state.iterations()) * mix.size();
    state.SetItemsProcessed(int64_t(sentences));
    state.counters["sentences/s"] = benchmark::Counter(sentences, benchmark::Counter::kIsRate);
    state.counters["allocs/sentence"] = double(CountingAllocator::count() - allocationsBefore) / sentences;
}

void BM_ReceiveParseFreshObjects(benchmark::State &state, const char *fixture)
{
    runReceive(state, fixture, receiveWithFreshObject);
}
BENCHMARK_CAPTURE(BM_ReceiveParseFreshObjects, receive_mix, "receive_mix.txt");
BENCHMARK_CAPTURE(BM_ReceiveParseFreshObjects, other_equipment, "other_equipment.txt");

// The road of the pipeline in this build.
void BM_ReceiveParse(benchmark::State &state, const char *fixture)
{
#ifdef CU_BENCH_HAS_POOL
    NmeaMessagePool pool;
    runReceive(state, fixture, [&pool](const QString &sentence) { return receiveFromPool(pool, sentence); });
#else
    runReceive(state, fixture, receiveWithFreshObject);
#endif
}
BENCHMARK_CAPTURE(BM_ReceiveParse, receive_mix, "receive_mix.txt");
BENCHMARK_CAPTURE(BM_ReceiveParse, other_equipment, "other_equipment.txt");

} // namespace
