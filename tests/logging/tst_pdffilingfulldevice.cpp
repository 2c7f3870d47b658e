/*
 * Runs the built program as a child process and follows one PDF page through a full logs volume, a
 * kill and a restart. The steps of the one test share m_peer, which plays the junction box, and
 * m_unit, whose folder holds the program copy, the waiting pages and the Logs mount point.
 * startUnit must have paired the two before sendColumnsUntil can feed echo columns that make the
 * program write pages. What happened is read from outside, from the program's output and from the
 * files in its folder. Where the machine lacks the loopback, pdfinfo, multicast or a small volume,
 * the test is skipped rather than failed.
 */
#include "support/busydeadline.h"
#include "support/junctionboxpeer.h"
#include "support/pdftools.h"
#include "support/smallvolume.h"
#include "support/unitprogram.h"

#include <QDir>
#include <QDirIterator>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Set during static initialisation, so the namespace is entered before main runs and before
// QTEST_MAIN builds the application object.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// The junction box's complete setup with echogram and marks PDFs logged.
const QString CompleteSetup = QStringLiteral(
    "Type_Setup,SerializableClass1=SetupSetup,SerializableClass2=OptionsSetup,ScalesDepth=0,"
    "SerializableClass2=TransducerSelectSetup,SerializableClass3=TransducerSetup1,Range=4,"
    "SerializableClass3=TransducerSetup2,Range=4,SerializableClass1=HistorySetup,EchogramPdfLogging=3,"
    "MarksPdfLogging=3");

// Relative, because the program prints its source paths this way; the test puts the unit's folder
// in front where it opens the files itself.
const QString EchogramFolder = QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1");
const QString MarksFolder = QStringLiteral("Tmp_Pdf_Marks_Files/Ch1");

// A file that cannot be opened gives the same empty array as an empty file. The page count checks
// next to the comparison in the test keep two empty results from passing as equal pages.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The built program with its logs on a volume of their own, paired with a
// junction box on lo that sends echo columns, while that volume is full.
class tst_pdffilingfulldevice : public QObject
{
    Q_OBJECT

private slots:
    // A QSKIP in here skips the whole test class, so what the machine must offer is checked once,
    // before any program is started.
    void initTestCase();
    void pageFiledOnceThereIsRoomAlsoAfterARestart();

private:
    // The first start runs a copy of the program in the unit's folder; a
    // restart runs that copy again.
    bool startUnit(bool restart, QString *why);
    // Sends echo columns until the program's output holds the text.
    bool sendColumnsUntil(const QString &text, int maxColumns);
    // The files below the logs, by path relative to them.
    QStringList loggedFiles() const;
    // What the program said about filing, to show when a check fails.
    QString filingLines() const;

    // Declared before m_unit, so it is destroyed after it and the junction box outlives the
    // program that talks to it.
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    // Time stamp of the next echo column. It moves on by 50 ms a column whatever the real pace of
    // sending, so stamps keep rising evenly.
    QDateTime m_stamp = QDateTime::currentDateTimeUtc();
};

void tst_pdffilingfulldevice::initTestCase()
{
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    // An answer that starts with '<' instead of version text is taken to mean that the tool could
    // not be run.
    if (toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-v")}).startsWith(QLatin1Char('<')))
        QSKIP("pdfinfo is not installed");
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setCompleteSetup(CompleteSetup);
}

// Returns true only once the program is paired and has acknowledged the setup whole, so that PDF
// logging is switched on before columns are sent. On failure the reason is left in why.
bool tst_pdffilingfulldevice::startUnit(bool restart, QString *why)
{
    // Taken before the start: the peer counts pairings over its whole life, so after a restart
    // only a count above this one proves that the new process has paired.
    const int pairsBefore = m_peer->pairsAnswered;
    const QString program = QStringLiteral(KVD_CU_PROGRAM);
    const bool started = restart ? m_unit->start(m_unit->folder() + QLatin1Char('/') + QFileInfo(program).fileName(), why)
                                 : m_unit->startCopy(program, why);
    if (!started)
        return false;
    m_peer->announceStart();
    // The caller compares this reason literally to tell a machine without multicast from a real
    // failure, so the text must match there.
    if (!UnitProgram::waitFor([&] { return m_peer->pairsAnswered > pairsBefore; }, 20000)) {
        *why = QStringLiteral("not paired");
        return false;
    }
    if (m_peer->waitUntilSetupTakenUpSince(pairsBefore))
        return true;
    *why = QStringLiteral("no setup acknowledged whole");
    return false;
}

// Sends at most maxColumns columns, then gives the program another 30 s to print the text. The
// 6000 columns the test allows carry stamps over 6000 * 50 ms = 5 minutes, but are sent much
// faster than that.
bool tst_pdffilingfulldevice::sendColumnsUntil(const QString &text, int maxColumns)
{
    const QString depth = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=30.00");
    const QByteArray samples(500, char(128));
    for (int column = 0; column < maxColumns; ++column) {
        // The depth is sent again with columns 0, 20, 40 and so on, thus once per second of
        // stamped time.
        if (column % 20 == 0)
            m_peer->sendSettingsText(depth);
        m_peer->sendImage(samples, JunctionBoxPeer::echogramColumnInformation(m_stamp, 30.0, 100, 150));
        m_stamp = m_stamp.addMSecs(50);
        // Pauses 20 ms after five columns, which spreads the datagrams and runs the event loop;
        // 6000 columns take at least 1200 * 20 ms = 24 s.
        if (column % 5 == 4)
            QTest::qWait(20);
        // The output is searched only after 100 columns, since it grows and is scanned from its
        // start; up to 99 columns may therefore follow the awaited text.
        if (column % 100 == 99 && m_unit->output().contains(text))
            return true;
    }
    return UnitProgram::waitFor([&] { return m_unit->output().contains(text); }, 30000);
}

QStringList tst_pdffilingfulldevice::loggedFiles() const
{
    // The closing slash matters: its length is cut off below, so the results start with the name
    // of a folder in the logs and not with a slash.
    const QString logs = m_unit->folder() + QStringLiteral("/Logs/");
    QStringList files;
    // Hidden files are listed too, so a remainder under a hidden name does not escape the checks.
    QDirIterator it(logs, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(logs.size()));
    return files;
}

QString tst_pdffilingfulldevice::filingLines() const
{
    QStringList lines = m_unit->output().split(QLatin1Char('\n'));
    const QRegularExpression filing(QStringLiteral("LOG FILE|File logged|File not logged|more of"));
    lines = lines.filter(filing);
    return lines.join(QLatin1Char('\n'));
}

// Goes through the full volume, the kill and the restart in that order. The page's bytes are read
// while it waits, so that the copy filed after the restart can be compared with them.
void tst_pdffilingfulldevice::pageFiledOnceThereIsRoomAlsoAfterARestart()
{
    // Made first because its folder is where the volume has to be mounted; the program itself is
    // not started until the mount is in place.
    m_unit = std::make_unique<UnitProgram>();
    SmallVolume volume(64 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString logs = m_unit->folder() + QStringLiteral("/Logs");
    QVERIFY(QDir().mkpath(logs));
    // Only the logs get the small volume. The page folders stay on the disk of the unit's folder,
    // so pages can still be written when the logs are full.
    QVERIFY2(volume.showAlsoAt(logs), qPrintable(volume.why()));
    QString why;
    if (!startUnit(false, &why)) {
        // Only the first start may skip for this. Once it has paired, multicast is known to work
        // here, and a restart that does not pair is a failure.
        if (why == QLatin1String("not paired"))
            QSKIP("Multicast datagrams on lo do not arrive on this machine");
        QFAIL(qPrintable(why));
    }

    // The logs' volume fills up; the pages themselves are written beside the program.
    QVERIFY(volume.fill());
    // Stops after the page number, since the rest of the file name is not known beforehand.
    const QString notFiled = QStringLiteral("File not logged! Source path: ") + EchogramFolder +
                             QStringLiteral("/KVD410_Echogram_n000001_");
    QVERIFY2(sendColumnsUntil(notFiled, 6000), qPrintable(filingLines()));
    QVERIFY2(!m_unit->output().contains(QStringLiteral("***OK: File logged!")), qPrintable(filingLines()));
    // No PDF may stand in the logs after the failed attempt, not even a cut one, as it could be
    // mistaken for a filed page.
    for (const QString &file : loggedFiles())
        QVERIFY2(!file.endsWith(QLatin1String(".pdf")), qPrintable(file));

    const QDir echograms(m_unit->folder() + QLatin1Char('/') + EchogramFolder);
    const QStringList waiting = echograms.entryList({QStringLiteral("*_n000001_*.pdf")}, QDir::Files);
    // Exactly one file for page 1: the failed filing has neither removed the page nor left a
    // second version beside it.
    QCOMPARE(waiting.size(), 1);
    const QByteArray page = fileBytes(echograms.filePath(waiting.first()));
    // Proves that the waiting page is a readable PDF, so that the comparison after the restart is
    // made with a whole page.
    QVERIFY(pdfPageCount(echograms.filePath(waiting.first())) >= 1);
    const QDir marks(m_unit->folder() + QLatin1Char('/') + MarksFolder);
    QCOMPARE(marks.entryList({QStringLiteral("*_n000001_*.pdf")}, QDir::Files).size(), 1);

    // Cut off while the page waits; room again before the next start.
    m_unit->kill();
    volume.release();
    // Runs the same copy in the same folder, where the waiting pages still lie. No columns are
    // sent after this, so what is filed now comes from what was left.
    QVERIFY2(startUnit(true, &why), qPrintable(why));

    // Carries the full name of the waiting page, so the filing of another page does not satisfy
    // the wait.
    const QString filed = QStringLiteral("***OK: File logged! Source path: ") + EchogramFolder + QLatin1Char('/') +
                          waiting.first();
    QVERIFY2(UnitProgram::waitFor([&] { return m_unit->output().contains(filed); }, 20000),
             qPrintable(filingLines()));
    // Searched over all the logs because the folder of the run is not known here; a second copy
    // filed in another run's folder would be found as well.
    QStringList copies;
    for (const QString &file : loggedFiles()) {
        if (file.endsWith(QStringLiteral("/KVD_Echogram_Files/Ch1/") + waiting.first()))
            copies.append(file);
    }
    QCOMPARE(copies.size(), 1);
    QVERIFY(fileBytes(logs + QLatin1Char('/') + copies.first()) == page);
    QVERIFY(pdfPageCount(logs + QLatin1Char('/') + copies.first()) >= 1);
    // Polled, because the source may still exist for a moment after the message that its copy is
    // filed.
    QTRY_VERIFY_WITH_TIMEOUT(!echograms.exists(waiting.first()), BusyDeadlineMs);
    // Filed after its echogram, and said a moment later.
    const QString marksFiled = QStringLiteral("***OK: File logged! Source path: ") + MarksFolder +
                               QStringLiteral("/KVD410_Marks_n000001_");
    QVERIFY2(UnitProgram::waitFor([&] { return m_unit->output().contains(marksFiled); }, BusyDeadlineMs),
             qPrintable(filingLines()));
}

QTEST_MAIN(tst_pdffilingfulldevice)
#include "tst_pdffilingfulldevice.moc"
