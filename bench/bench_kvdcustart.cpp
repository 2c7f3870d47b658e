#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// Resident memory of a process in kB, from its status file; -1 when unreadable.
double residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return -1;
}

} // namespace

// The program as run-app.sh starts it, offscreen on lo, in a fresh working
// directory: time until the window is shown ("Main total: "), then the memory
// it holds two seconds later.
static void BM_KvdCuStartUntilWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir runDir;
        QProcess unit;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        unit.setProcessEnvironment(environment);
        unit.setWorkingDirectory(runDir.path());
        unit.setReadChannel(QProcess::StandardError);

        QElapsedTimer started;
        started.start();
        unit.start(QStringLiteral(KVD_CU_PROGRAM), {QStringLiteral("--spec-net-interface"), QStringLiteral("lo")});
        QByteArray output;
        bool shown = false;
        while (!shown && unit.waitForReadyRead(60000)) {
            output += unit.readAllStandardError();
            shown = output.contains("Main total: ");
        }
        state.SetIterationTime(double(started.nsecsElapsed()) / 1e9);
        if (!shown) {
            state.SkipWithError("kvd-cu did not show its window");
            unit.kill();
            unit.waitForFinished();
            break;
        }

        QThread::msleep(2000);
        state.counters["VmRSS_kB"] = residentKilobytes(unit.processId());
        unit.kill();
        unit.waitForFinished();
    }
}
BENCHMARK(BM_KvdCuStartUntilWindowShown)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
