#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/smallvolume.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const qint64 MiB = 1024 * 1024;

// A file of real bytes, last written at the given time.
bool writeFile(const QString &path, qint64 size, const QDateTime &written)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(size), 'p')) != size)
        return false;
    file.close();
    return file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime);
}

QByteArray bigEndian(qint32 value)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << value;
    return bytes;
}

qint64 treeSize(const QString &path)
{
    qint64 size = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

// The used size of the logs that the last pass of the disk-space checker in the text measured.
qint64 lastMeasuredLogs(const QString &text)
{
    static const QRegularExpression measured(QStringLiteral("Total free: [0-9]+, used Logs: ([0-9]+),"));
    qint64 used = -1;
    QRegularExpressionMatchIterator it = measured.globalMatch(text);
    while (it.hasNext())
        used = it.next().captured(1).toLongLong();
    return used;
}

} // namespace

// The built program's log folders on a volume of their own, as they are after
// months at sea: an earlier session, pages that outgrow the budget, a file of
// someone else's, a damaged ordinal number.
class tst_logfolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loopModeKeepsLoggingWhenTheSessionOutgrowsTheBudget();
    void foreignFileUnderLogsDeletesNoSession();
    void zeroedOrdinalNumberFollowsTheFolders();
};

void tst_logfolders::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no volume of the test's own: ") + SmallVolume::unavailableReason()));
}

void tst_logfolders::loopModeKeepsLoggingWhenTheSessionOutgrowsTheBudget()
{
    // The volume goes before the program's folder, which holds where it is shown.
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    SmallVolume volume(100 * MiB);
    QVERIFY2(volume.isValid(), qPrintable(volume.why()));
    UnitProgram &unit = pinging.unit();
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    const QString raw = unit.folder() + QStringLiteral("/Raw_Echo_Data");
    QString why;
    QVERIFY2(pinging.keepLogsOn(volume, &why), qPrintable(why));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString earlier = logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00");
    QVERIFY(writeFile(earlier + QStringLiteral("/KVD_Echogram_Files/Ch1/KVD410_Echogram_n000001.pdf"), 3 * MiB,
                      now.addDays(-2)));
    // This session has filed a hundred pages before; its new ones follow them.
    const QString counter = unit.workingDirectory() + QStringLiteral("/Tmp_Pdf_Echogram_Files/Newest_File_Number_Ch1");
    QVERIFY(QDir().mkpath(QFileInfo(counter).absolutePath()));
    QFile counterFile(counter);
    QVERIFY(counterFile.open(QIODevice::WriteOnly) && counterFile.write(bigEndian(100)) == 4);
    counterFile.close();

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    // The session's folder is made and named by its first page.
    QVERIFY2(pinging.pingUntil([&] { return !pinging.currentLogFolder().isEmpty(); }, 60000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    const QString current = pinging.currentLogFolder();
    QVERIFY2(current.contains(QStringLiteral("/Log_n00002_utc")), qPrintable(current));

    // The session's older pages, 22 MiB together, oldest first: past the
    // 20000000 bytes that main logging has on a volume of this size.
    const qint64 mark = unit.outputSize();
    QStringList older;
    for (int i = 1; i <= 22; ++i) {
        const QString page = current + QStringLiteral("/KVD_Echogram_Files/Ch1/KVD410_Echogram_n%1_utc.pdf")
                                           .arg(i, 6, 10, QLatin1Char('0'));
        QVERIFY(writeFile(page, MiB, now.addSecs(-60 * (120 - i))));
        older << page;
    }

    // The next check makes room in the session's own folder.
    const QString outcome = QStringLiteral("m_logMainLog_possible: ");
    const QString bothOn = outcome + QStringLiteral("true, m_logRawData_possible: true");
    const auto answerAfterTrimming = [&] {
        const QString since = unit.outputSince(mark);
        const int trimmed = since.indexOf(QStringLiteral("Deleting the oldest file of the log folder in use: "));
        const int answer = trimmed < 0 ? -1 : since.indexOf(outcome, trimmed);
        return answer < 0 ? QString() : since.mid(answer, bothOn.size());
    };
    QVERIFY2(pinging.pingUntil([&] { return !answerAfterTrimming().isEmpty(); }, 90000),
             qPrintable(PingingUnit::loggingLines(unit.outputSince(mark))));
    const qint64 passMark = unit.outputSize();
    const QString pass = unit.outputSince(mark);
    QCOMPARE(answerAfterTrimming(), bothOn);
    QVERIFY2(!pass.contains(QStringLiteral("DISABLE")), qPrintable(PingingUnit::loggingLines(pass)));
    const qint64 used = lastMeasuredLogs(pass);
    QVERIFY2(used >= 0 && used < 20000000, qPrintable(PingingUnit::loggingLines(pass)));
    QVERIFY(!QFileInfo::exists(earlier));
    int deleted = 0;
    while (deleted < older.size() && !QFile::exists(older.at(deleted)))
        ++deleted;
    QVERIFY2(deleted >= 3, qPrintable(PingingUnit::loggingLines(pass)));
    for (int i = deleted; i < older.size(); ++i)
        QVERIFY2(QFile::exists(older.at(i)), qPrintable(older.at(i)));

    // Pages and raw data go on.
    const qint64 rawBefore = treeSize(raw);
    QVERIFY2(pinging.pingUntil(
                 [&] {
                     return unit.outputSince(passMark).contains(QStringLiteral("***OK: File logged! Source path: "))
                            && treeSize(raw) > rawBefore;
                 },
                 60000),
             qPrintable(PingingUnit::loggingLines(unit.outputSince(passMark))));
    const QStringList off = unit.output().split(QLatin1Char('\n')).filter(QStringLiteral("logging is off"));
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
}

// Only the program's own folders count as used by the logs.
void tst_logfolders::foreignFileUnderLogsDeletesNoSession()
{
    UnitProgram unit;
    SmallVolume volume(100 * MiB);
    QVERIFY2(volume.isValid(), qPrintable(volume.why()));
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    QVERIFY(QDir().mkpath(logs));
    QVERIFY2(volume.showFolderAt(QStringLiteral("Logs"), logs), qPrintable(volume.why()));
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    const QString foreign = logs + QStringLiteral("/chart_plotter_backup.bin");
    QVERIFY(writeFile(foreign, 41000000, yesterday));
    const QStringList sessions = {logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00/a.pdf"),
                                  logs + QStringLiteral("/Log_n00002_utc2024_Jan_02-00_00_00/a.pdf")};
    for (const QString &page : sessions)
        QVERIFY(writeFile(page, MiB, yesterday));

    QString why;
    QVERIFY2(unit.startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    // A first pass made before the volume was looked at may say off; the
    // pass after it decides.
    QVERIFY2(UnitProgram::waitFor(
                 [&] { return unit.output().contains(QStringLiteral("m_logMainLog_possible: true")); }, 30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));

    const QString lines = PingingUnit::loggingLines(unit.output());
    QVERIFY2(!unit.output().contains(QStringLiteral("Deleting folder: ")), qPrintable(lines));
    QVERIFY(QFile::exists(foreign));
    for (const QString &page : sessions)
        QVERIFY2(QFile::exists(page), qPrintable(page));
}

// A reset ordinal number file would name the new folder like the oldest one.
void tst_logfolders::zeroedOrdinalNumberFollowsTheFolders()
{
    UnitProgram unit;
    const QString ordinal = unit.folder() + QStringLiteral("/Logging_Ordinal_Number/Current_Ordinal_Number");
    QVERIFY(QDir().mkpath(QFileInfo(ordinal).absolutePath()));
    QFile file(ordinal);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4, '\0')) == 4);
    file.close();
    for (int n = 1; n <= 3; ++n)
        QVERIFY(QDir().mkpath(unit.folder() + QStringLiteral("/Logs/Log_n0000%1_utc2024_Jan_0%1-00_00_00").arg(n)));

    QString why;
    QVERIFY2(unit.startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));

    QVERIFY2(unit.output().contains(
                 QStringLiteral("Next log folder: /Log_n00004_utc, named by the time of its first file")),
             qPrintable(unit.output().right(3000)));
    QVERIFY(unit.output().contains(QStringLiteral("The ordinal number file ") + ordinal
                                   + QStringLiteral(" holds 0, below the log folder number 3 found")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bigEndian(4));
}

QTEST_MAIN(tst_logfolders)
#include "tst_logfolders.moc"
