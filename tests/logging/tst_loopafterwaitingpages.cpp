#include "support/pdftools.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/smallvolume.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString ModeText = QStringLiteral("Type_Setup,SingleProperty,ESSetup,HistorySetup,Mode=");

bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &written)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime);
}

// An older session's page of that size that takes no room: the budget counts it all the same.
bool plantSparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return false;
    file.close();
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime);
}

qint64 treeSize(const QString &path, const QString &pattern = QStringLiteral("*"))
{
    qint64 size = 0;
    QDirIterator it(path, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

// The pair numbers up to `last` of the pages of one kind below a folder.
QList<int> pairNumbers(const QString &folder, const QString &kind, int last)
{
    static const QRegularExpression number(QStringLiteral("_n([0-9]{6})_"));
    QList<int> numbers;
    for (const QString &page : PingingUnit::filesUnder(folder, QStringLiteral("KVD410_") + kind + QStringLiteral("_n*.pdf"))) {
        const int pair = number.match(page).captured(1).toInt();
        if (pair <= last)
            numbers << pair;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Page pair n of channel 1 as the printable echogram names it, echogram first.
QStringList pairNames(int n)
{
    const QString suffix = QStringLiteral("_n%1_utc2024_Jan_02-00_00_00.pdf").arg(n, 6, 10, QLatin1Char('0'));
    return {QStringLiteral("KVD410_Echogram") + suffix, QStringLiteral("KVD410_Marks") + suffix};
}

// Where a page of channel 1 waits to be filed, or lies in a session's folder.
QString waitingAt(const QString &unitFolder, const QString &name)
{
    return unitFolder + (name.contains(QLatin1String("Echogram")) ? QStringLiteral("/Tmp_Pdf_Echogram_Files/Ch1/")
                                                                   : QStringLiteral("/Tmp_Pdf_Marks_Files/Ch1/"))
           + name;
}

QString filedAt(const QString &session, const QString &name)
{
    return session + (name.contains(QLatin1String("Echogram")) ? QStringLiteral("/KVD_Echogram_Files/Ch1/")
                                                                : QStringLiteral("/KVD_Marks_Files/Ch1/"))
           + name;
}

// What the logs hold after a restart, by page name: the folders each lies in.
QHash<QString, QStringList> pagesInLogs(const QString &logs)
{
    QHash<QString, QStringList> pages;
    QDirIterator it(logs, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        pages[it.fileName()].append(it.filePath().mid(logs.size() + 1).section(QLatin1Char('/'), 0, 0));
    }
    return pages;
}

// The state a stop in the middle of a filing leaves, seconds before the next
// start: pairs 1 to `filed` and the echogram of the next pair copied into the
// cut run's folder, that echogram still waiting too, and its marks page and
// the pairs up to `last` waiting, made a day ago. A copy cut short lies beside
// it as a file system without unnamed temporary files leaves one.
bool plantCutFiling(const QString &unitFolder, const QString &cutSession, int filed, int last,
                    const QByteArray &page)
{
    const QDateTime copied = QDateTime::currentDateTimeUtc().addSecs(-2);
    const QDateTime made = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int n = 1; n <= last; ++n) {
        const QStringList pair = pairNames(n);
        for (const QString &name : pair) {
            const bool inLogs = n <= filed || (n == filed + 1 && name == pair.first());
            const bool waiting = n > filed;
            if (inLogs && !writeFile(filedAt(cutSession, name), page, copied))
                return false;
            if (waiting && !writeFile(waitingAt(unitFolder, name), page, made))
                return false;
        }
    }
    return writeFile(filedAt(cutSession, pairNames(filed + 1).last()) + QStringLiteral(".Ab3dE9"),
                     page.left(page.size() / 3), copied);
}

// Every page in the logs once, each pair in one session's folder and whole;
// what is not there is given up below every pair kept and waits no more.
QString checkPairs(const QString &unitFolder, const QString &logs, int last, QList<int> *kept)
{
    const QHash<QString, QStringList> pages = pagesInLogs(logs);
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        if (it.value().size() != 1)
            return QStringLiteral("%1 lies in %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
        if (it.key().startsWith(QLatin1String("KVD410_")) && !it.key().endsWith(QLatin1String(".pdf")))
            return QStringLiteral("%1 is left in %2").arg(it.key(), it.value().first());
    }
    int highestGivenUp = 0;
    for (int n = 1; n <= last; ++n) {
        const QStringList pair = pairNames(n);
        const QStringList echogram = pages.value(pair.first());
        const QStringList marks = pages.value(pair.last());
        for (const QString &name : pair) {
            if (QFileInfo::exists(waitingAt(unitFolder, name)))
                return name + QStringLiteral(" still waits");
        }
        if (echogram != marks)
            return QStringLiteral("pair %1 lies in [%2] and [%3]")
                .arg(n)
                .arg(echogram.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (echogram.isEmpty())
            highestGivenUp = n;
        else
            kept->append(n);
    }
    if (!kept->isEmpty() && highestGivenUp > kept->first())
        return QStringLiteral("pair %1 given up above pair %2 kept").arg(highestGivenUp).arg(kept->first());
    return QString();
}

// The built program on lo with its logs on a volume of 96 MiB, a budget of
// 20000000 bytes, and Loop mode kept from its last run.
struct LoopModeUnit
{
    PingingUnit pinging{QStringLiteral(KVD_CU_PROGRAM)};
    SmallVolume volume{96 * 1024 * 1024};
    UnitProgram &unit = pinging.unit();
    const QString logs = unit.folder() + QStringLiteral("/Logs");

    bool prepare(QString *why)
    {
        *why = QStringLiteral("no group on lo");
        if (!pinging.listen() || !pinging.keepLogsOn(volume, why))
            return false;
        *why = QStringLiteral("the logging mode could not be kept");
        return writeFile(unit.folder() + QStringLiteral("/Logging_Ordinal_Number/Logging_Mode"), "Loop\n",
                         QDateTime::currentDateTimeUtc());
    }
};

// Waits until the pairs up to `last` pass checkPairs and `settled` holds:
// while the checker deletes, a pair can be half gone. Empty, or what was
// wrong at the end.
QString waitForPairs(UnitProgram &unit, int last, QList<int> *kept, const std::function<bool()> &settled)
{
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    QString fault;
    const bool passed = UnitProgram::waitFor(
        [&] {
            kept->clear();
            fault = checkPairs(unit.folder(), logs, last, kept);
            return fault.isEmpty() && settled();
        },
        30000);
    return passed ? QString()
                  : fault + QStringLiteral(", %1 pairs kept\n").arg(kept->size())
                        + PingingUnit::loggingLines(unit.output());
}

} // namespace

// The built program started in Stop mode at its budget with page pairs of an
// earlier run waiting, then told Loop by the junction box: the pages are
// filed, and at once the oldest of them make room, pair by pair, so that
// logging never goes off for them and the logs keep their budget.
class tst_loopafterwaitingpages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesThatWaitedMakeRoomAtOnce();
    void restartsAfterACutFilingFileEachPageOnce();
    void restartInLoopGivesUpTheOldestPairs();
};

void tst_loopafterwaitingpages::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no volume of the test's own: ") + SmallVolume::unavailableReason()));
}

void tst_loopafterwaitingpages::pagesThatWaitedMakeRoomAtOnce()
{
    QString stopSetup = PingingUnit::loggingSetup();
    stopSetup.replace(QStringLiteral("Mode=0"), QStringLiteral("Mode=1"));
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM), stopSetup);
    QVERIFY(pinging.listen());
    // 96 MiB: a budget of 20000000 bytes for the logs.
    SmallVolume volume(96 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    UnitProgram &unit = pinging.unit();
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    const QString raw = unit.folder() + QStringLiteral("/Raw_Echo_Data");
    QString why;
    QVERIFY2(pinging.keepLogsOn(volume, &why), qPrintable(why));

    // An earlier session over the budget, the last mode Stop, and 24 MB of
    // page pairs left waiting, made a day ago.
    QVERIFY(plantSparse(logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00/a.pdf"), 21000000));
    const QString kept = unit.folder() + QStringLiteral("/Logging_Ordinal_Number/Logging_Mode");
    QVERIFY(writeFile(kept, "Stop\n", QDateTime::currentDateTimeUtc()));
    const QByteArray page = noisePdfPage(7);
    const int pairs = int(24000000 / (2 * page.size())) + 1;
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int n = 1; n <= pairs; ++n) {
        const QString suffix = QStringLiteral("_n%1_utc2024_Jan_02-00_00_00.pdf").arg(n, 6, 10, QLatin1Char('0'));
        QVERIFY(writeFile(unit.folder() + QStringLiteral("/Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram") + suffix,
                          page, dayAgo));
        QVERIFY(writeFile(unit.folder() + QStringLiteral("/Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks") + suffix, page,
                          dayAgo));
    }

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY2(pinging.pingUntil(
                 [&] {
                     return unit.output().contains(QStringLiteral("Main logging is off, the logs fill their budget: "));
                 },
                 30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    QCOMPARE(PingingUnit::filesUnder(logs, QStringLiteral("KVD410_*.pdf")), QStringList());

    pinging.peer().setCompleteSetup(PingingUnit::loggingSetup());
    const qint64 loop = unit.outputSize();
    pinging.peer().sendSettingsText(ModeText + QLatin1Char('0'));
    const auto filedAndChecked = [&] {
        const QString since = unit.outputSince(loop);
        return since.contains(QStringLiteral("Main logging is on again: "))
               && since.contains(QStringLiteral("Raw data logging is on again: "))
               && PingingUnit::filesUnder(unit.folder() + QStringLiteral("/Tmp_Pdf_Echogram_Files"),
                                          QStringLiteral("*_utc2024_Jan_02-*.pdf"))
                      .isEmpty()
               && since.count(QStringLiteral("DiskSpaceChecker::refreshSpaceInfo()")) >= 2
               && treeSize(logs) < 20000000;
    };
    // Well within the check period, which would have come only after a minute.
    QVERIFY2(pinging.pingUntil(filedAndChecked, 30000), qPrintable(PingingUnit::loggingLines(unit.outputSince(loop))));
    // Named by the first page filed there.
    const QString session = pinging.currentLogFolder();
    const qint64 rawAfterLoop = treeSize(raw);
    QVERIFY2(pinging.pingUntil([&] { return treeSize(raw) > rawAfterLoop + 200000; }, 30000),
             qPrintable(PingingUnit::loggingLines(unit.outputSince(loop))));

    const QString since = unit.outputSince(loop);
    QVERIFY2(!since.contains(QStringLiteral(" is off, ")) && !since.contains(QStringLiteral(" is still off, ")),
             qPrintable(PingingUnit::loggingLines(since)));
    QVERIFY(!QFileInfo::exists(logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00")));
    // The oldest that waited went, pair by pair; the newest are there.
    const QList<int> echograms = pairNumbers(session, QStringLiteral("Echogram"), pairs);
    QCOMPARE(pairNumbers(session, QStringLiteral("Marks"), pairs), echograms);
    QVERIFY2(echograms.contains(pairs), qPrintable(session));
    QVERIFY(!echograms.contains(1));
    // A few lines for all those pages.
    QVERIFY2(unit.output().count(QLatin1Char('\n')) < 3000, qPrintable(QString::number(unit.output().count('\n'))));
}

// Started twice after a stop cut a filing short, the first time killed at
// once: each page lies in the logs once, the pair cut in two is completed in
// the cut run's folder, the copy cut short is gone and no page is lost.
void tst_loopafterwaitingpages::restartsAfterACutFilingFileEachPageOnce()
{
    LoopModeUnit loop;
    if (!loop.volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + loop.volume.why()));
    QString why;
    QVERIFY2(loop.prepare(&why), qPrintable(why));
    PingingUnit &pinging = loop.pinging;
    UnitProgram &unit = loop.unit;
    const QString cut = loop.logs + QStringLiteral("/Log_n00001_utc2024_Jan_02-00_00_00");
    QVERIFY(plantCutFiling(unit.folder(), cut, 10, 20, noisePdfPage(7)));

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    unit.kill();
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QList<int> kept;
    const QString fault = waitForPairs(unit, 20, &kept, [&kept] { return kept.size() == 20; });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const QString &name : pairNames(11))
        QVERIFY2(QFileInfo::exists(filedAt(cut, name)), qPrintable(name));
}

// Started again at once after a stop cut short a filing in Loop mode at the
// budget: the cut run's pages, copied seconds before, are finished pages of an
// older session, so the oldest pairs are given up first, whole, across that
// folder and this run's own.
void tst_loopafterwaitingpages::restartInLoopGivesUpTheOldestPairs()
{
    LoopModeUnit loop;
    if (!loop.volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + loop.volume.why()));
    QString why;
    QVERIFY2(loop.prepare(&why), qPrintable(why));
    PingingUnit &pinging = loop.pinging;
    UnitProgram &unit = loop.unit;
    const QString logs = loop.logs;
    QVERIFY(plantSparse(logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00/a.pdf"), 15000000));
    // 6 MB filed in the cut run's folder, 24 MB waiting.
    const QByteArray page = noisePdfPage(7);
    const int filed = int(6000000 / (2 * page.size()));
    const int last = filed + int(24000000 / (2 * page.size())) + 1;
    const QString cut = logs + QStringLiteral("/Log_n00002_utc2024_Jan_02-00_00_00");
    QVERIFY(plantCutFiling(unit.folder(), cut, filed, last, page));

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QList<int> kept;
    const QString fault = waitForPairs(unit, last, &kept, [&logs] { return treeSize(logs) < 20000000; });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(kept.contains(last), qPrintable(PingingUnit::loggingLines(unit.output())));
    QVERIFY(!kept.contains(filed + 1));
    QVERIFY(!QFileInfo::exists(cut));
    QVERIFY2(!unit.output().contains(QStringLiteral(" is off, ")), qPrintable(PingingUnit::loggingLines(unit.output())));
}

QTEST_MAIN(tst_loopafterwaitingpages)
#include "tst_loopafterwaitingpages.moc"
