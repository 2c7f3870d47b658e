#include "support/pdftools.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/smallvolume.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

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
    const QString session = pinging.currentLogFolder();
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

QTEST_MAIN(tst_loopafterwaitingpages)
#include "tst_loopafterwaitingpages.moc"
