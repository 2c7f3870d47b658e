#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QFile>
#include <QtTest>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString ModeText = QStringLiteral("Type_Setup,SingleProperty,ESSetup,HistorySetup,Mode=");

// Counts the times a file of one folder is put in place anew, as the one
// save path puts it: written beside it, then renamed over it. The creations
// are watched too: the system merges a run of like events into one.
class Replacements
{
public:
    explicit Replacements(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Replacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    int of(const QByteArray &name)
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && (event->mask & IN_MOVED_TO))
                    ++m_counts[QByteArray(event->name)];
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_counts.value(name);
    }

private:
    int m_fd;
    QHash<QByteArray, int> m_counts;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

} // namespace

// The built program under a junction box that flips the logging mode ten
// times a second: the mode it sent last is kept within a few seconds and at
// the stop, written a few times rather than at the network's pace, and the
// disk-space checks do not follow every flip.
class tst_loggingmodeflapping : public QObject
{
    Q_OBJECT

private slots:
    void lastModeKeptWithoutAWriteAndACheckPerFlip();
};

void tst_loggingmodeflapping::lastModeKeptWithoutAWriteAndACheckPerFlip()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    UnitProgram &unit = pinging.unit();
    const QString folder = unit.folder() + QStringLiteral("/Logging_Ordinal_Number");
    const QString kept = folder + QStringLiteral("/Logging_Mode");
    QString why;
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY2(UnitProgram::waitFor([&] { return readAll(kept) == "Loop\n"; }, 10000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    Replacements replaced(folder);
    QVERIFY(replaced.isValid());
    // The box keeps the link with its depths, and its setup has the mode it
    // sent last, as a box that changes its mode has.
    QTimer depths;
    connect(&depths, &QTimer::timeout, this, [&pinging] {
        pinging.peer().sendSettingsText(
            QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=30.00"));
    });
    depths.start(1000);
    const auto sendMode = [&pinging](QChar mode) {
        QString setup = PingingUnit::loggingSetup();
        setup.replace(QStringLiteral("Mode=0"), QStringLiteral("Mode=") + mode);
        pinging.peer().setCompleteSetup(setup);
        pinging.peer().sendSettingsText(ModeText + mode);
    };
    const QString checks = QStringLiteral("DiskSpaceChecker::refreshSpaceInfo()");

    // Twice for every round of the loop, and the check period's own pass too
    // rarely to matter.
    for (int round = 0; round < 2; ++round) {
        const qint64 mark = unit.outputSize();
        QElapsedTimer flipping;
        flipping.start();
        for (int flip = 1; flip <= 50; ++flip) {
            sendMode(flip % 2 == 1 ? QLatin1Char('1') : QLatin1Char('0'));
            QTest::qWait(100);
        }
        // Round 0 ends in Loop, round 1 in Stop.
        const QByteArray last = round == 0 ? "Loop\n" : "Stop\n";
        sendMode(round == 0 ? QLatin1Char('0') : QLatin1Char('1'));
        QVERIFY(pinging.peer().waitUntilAllAcknowledged());
        const qint64 seconds = flipping.elapsed() / 1000 + 1;
        QVERIFY2(UnitProgram::waitFor([&] { return readAll(kept) == last; }, 8000),
                 qPrintable(readAll(kept) + unit.outputSince(mark).right(3000)));
        QTest::qWait(6000);
        QVERIFY2(readAll(kept) == last, qPrintable(PingingUnit::pairingLines(unit.outputSince(mark))));
        // A few seconds apart, at most: one at the first flip and one each
        // five seconds after it.
        const int writes = replaced.of("Logging_Mode");
        QVERIFY2(writes <= (round + 1) * (seconds / 5 + 3), qPrintable(QString::number(writes)));
        const int passes = unit.outputSince(mark).count(checks);
        QVERIFY2(passes <= seconds / 5 + 4, qPrintable(QString::number(passes)));
        QVERIFY2(unit.outputSince(mark).contains(QStringLiteral("Logging mode changed to Stop, was Loop")),
                 qPrintable(unit.outputSince(mark).right(3000)));
    }

    // The last flip, right before the stop, is there after it.
    sendMode(QLatin1Char('0'));
    QVERIFY(pinging.peer().waitUntilAllAcknowledged());
    sendMode(QLatin1Char('1'));
    QVERIFY(pinging.peer().waitUntilAllAcknowledged());
    QVERIFY2(unit.endWith(SIGTERM, 30000), "the program did not end within 30 s of SIGTERM");
    QCOMPARE(readAll(kept), QByteArray("Stop\n"));
}

QTEST_MAIN(tst_loggingmodeflapping)
#include "tst_loggingmodeflapping.moc"
