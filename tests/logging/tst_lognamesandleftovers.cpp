#include "support/copycutshort.h"
#include "support/lognametimes.h"
#include "support/pdfwords.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

static const bool privateNetwork = PrivateNetwork::enter();

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The built program paired with a junction box that pings: its logs are named
// by the box's time of their first content, and what a step cut short left of
// its own work is gone at the next start.
class tst_lognamesandleftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedByTheBoxTimeOfTheirFirstContent();
    void whatACutStepLeftGoesAtTheNextStart();
};

void tst_lognamesandleftovers::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
}

// The unit's own clock days behind the box's, whose date and time come once
// paired, after the first raw records: every raw file, page and session
// folder carries the box's date.
void tst_lognamesandleftovers::namedByTheBoxTimeOfTheirFirstContent()
{
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    UnitProgram &unit = pinging.unit();
    QString why;
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime boxTime
        = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC)
              .addSecs(16 * 86400 + 17 * 3600);
    // The box's clock, which stamps its pings, runs on from it as the machine's.
    QElapsedTimer sinceBoxTime;
    sinceBoxTime.start();
    pinging.setClock(boxTime);
    // The box pings from the start on: the first raw records come before its time.
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    const QString raw = unit.folder() + QStringLiteral("/Raw_Echo_Data");
    QVERIFY2(pinging.pingUntil([&] { return !PingingUnit::filesUnder(raw, QStringLiteral("EchoData_ch1_*.bin")).isEmpty(); },
                               30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    // The first raw file shows by now: its first record was received no
    // later than this after it was sent.
    const qint64 boxTimeSentMs = sinceBoxTime.elapsed();
    pinging.peer().sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcDateTime=")
                                    + boxTime.addMSecs(boxTimeSentMs).toString(Qt::ISODate));
    pinging.sendTextsTakenProbe();
    QVERIFY2(pinging.pingUntil([&] { return pinging.textsTaken(); }, 30000),
             qPrintable(pinging.peer().notAcknowledgedByUnit().join(QLatin1Char(' '))));
    // The unit took the box's time no later than this after it was sent.
    const qint64 boxTimeLateMs = sinceBoxTime.elapsed() - boxTimeSentMs;
    QVERIFY2(pinging.pingUntil(
                 [&] { return !PingingUnit::filesUnder(logs, QStringLiteral("KVD410_Marks_*.pdf")).isEmpty(); }, 90000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    // A record holds the second of the day only: the name gives it its date.
    QVERIFY2(pinging.pingUntil(
                 [&] {
                     return unit.output().contains(QStringLiteral("Raw data file named by the unit's own clock "
                                                                  "renamed by the junction box's time: "));
                 },
                 30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    // The unit keeps the box's time as the whole second it was sent in, taken
    // at its reception, to the whole second: up to two seconds and the
    // delivery behind the box's clock; a name, whole seconds too, one more.
    const qint64 keptBehindMs = 3000 + boxTimeLateMs;
    const QDateTime earliest = boxTime.addMSecs(-keptBehindMs);
    // What the box's clock has reached by now, give or take a second.
    const QDateTime done = boxTime.addMSecs(sinceBoxTime.elapsed() + 1000);

    const QStringList rawFiles = PingingUnit::filesUnder(raw, QStringLiteral("EchoData_ch*.bin"));
    QVERIFY(!rawFiles.isEmpty());
    for (const QString &file : rawFiles) {
        const QDateTime named = logNameTime(QFileInfo(file).fileName());
        const QDateTime first = firstRawRecordTime(file, boxTime);
        qInfo().noquote() << QStringLiteral("%1: first record %2, box time at the start %3")
                                 .arg(QFileInfo(file).fileName(), first.toString(Qt::ISODate),
                                      boxTime.toString(Qt::ISODate));
        // Named at the record's reception.
        QVERIFY2(named.isValid() && named >= first.addMSecs(-keptBehindMs)
                     && named <= first.addMSecs(1000 + boxTimeSentMs),
                 qPrintable(file + QStringLiteral(": the box's time taken up to %1 ms after it was sent")
                                       .arg(boxTimeLateMs)));
    }

    const QStringList echograms = PingingUnit::filesUnder(logs, QStringLiteral("KVD410_Echogram_*.pdf"));
    QVERIFY(!echograms.isEmpty());
    for (const QString &page : echograms) {
        const QString header = PdfWords::read(page).headerDateTime();
        qInfo().noquote() << QStringLiteral("%1: header %2").arg(QFileInfo(page).fileName(), header);
        const QDateTime named = logNameTime(QFileInfo(page).fileName());
        QVERIFY2(named.isValid(), qPrintable(page));
        // The header writes British month names ("Sept"), the name every log name's.
        QCOMPARE(header, QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 .toString(named, QStringLiteral("dd MMM yyyy hh:mm:ss"))
                             + QStringLiteral(" (UTC)"));
        QVERIFY2(named >= earliest && named <= done, qPrintable(page));
    }
    for (const QString &page : PingingUnit::filesUnder(logs, QStringLiteral("KVD410_Marks_*.pdf"))) {
        const QString echogram = QString(page)
                                     .replace(QStringLiteral("KVD_Marks_Files"), QStringLiteral("KVD_Echogram_Files"))
                                     .replace(QStringLiteral("KVD410_Marks_"), QStringLiteral("KVD410_Echogram_"));
        QVERIFY2(echograms.contains(echogram), qPrintable(page));
    }

    const QStringList sessions = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sessions.size(), 1);
    qInfo().noquote() << QStringLiteral("session folder %1, box time at the start %2")
                             .arg(sessions.first(), boxTime.toString(Qt::ISODate));
    const QDateTime sessionNamed = logNameTime(sessions.first());
    QVERIFY2(sessionNamed >= earliest && sessionNamed <= done, qPrintable(sessions.first()));
}

// Killed as a save renamed its copy and as a raw file was begun, as a unit
// is by a power cut: the next start removes the copies and the empty raw
// files, each with a line, and keeps every file in force.
void tst_lognamesandleftovers::whatACutStepLeftGoesAtTheNextStart()
{
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    UnitProgram &unit = pinging.unit();
    QString why;
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QString raw = unit.folder() + QStringLiteral("/Raw_Echo_Data");
    const auto rawFiles
        = [&raw](const QString &pattern) { return QDir(raw).entryList({pattern}, QDir::Files, QDir::Name); };
    QVERIFY2(pinging.pingUntil([&] { return !rawFiles(QStringLiteral("EchoData_ch1_*.bin")).isEmpty(); }, 30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    unit.kill();

    const QString settingsFile = unit.workingDirectory() + QStringLiteral("/Setup_Files/KVD 410/CU_DisplaySetup.txt");
    const QByteArray settings = fileBytes(settingsFile);
    QStringList copies;
    for (const QString &path :
         {settingsFile, unit.folder() + QStringLiteral("/Logging_Ordinal_Number/Current_Ordinal_Number"),
          unit.workingDirectory() + QStringLiteral("/Tmp_Pdf_Echogram_Files/Newest_File_Number_Ch1")}) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        copies << plantCopyCutShort(path);
        QVERIFY(!copies.last().isEmpty());
    }
    const QStringList written = rawFiles(QStringLiteral("*"));
    QList<QByteArray> records;
    int next = 0;
    for (const QString &name : written) {
        records << fileBytes(raw + QLatin1Char('/') + name);
        next = qMax(next, name.section(QStringLiteral("_n"), 1).left(7).toInt() + 1);
    }
    const QString number = QStringLiteral("_n%1_utc").arg(next, 7, 10, QLatin1Char('0'));
    const QString empty = raw + QStringLiteral("/EchoData_ch1") + number + QStringLiteral("2024_Jan_01-00_00_00.bin");
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));

    // The next pair takes the number of the empty file, which held nothing.
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY2(pinging.pingUntil(
                 [&] {
                     const QStringList pair = rawFiles(QStringLiteral("EchoData_ch1") + number + QLatin1Char('*'));
                     return pair.size() == 1 && QFileInfo(raw + QLatin1Char('/') + pair.first()).size() > 0;
                 },
                 30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));

    const QString output = unit.output();
    for (const QString &copy : copies) {
        QVERIFY2(!QFile::exists(copy), qPrintable(copy));
        QCOMPARE(output.count(QStringLiteral("; removed: ") + copy), 1);
    }
    QCOMPARE(fileBytes(settingsFile), settings);
    QVERIFY(!QFile::exists(empty));
    QCOMPARE(output.count(QStringLiteral("Empty raw data file left by a write cut short removed: ") + empty), 1);
    for (int i = 0; i < written.size(); ++i)
        QVERIFY2(fileBytes(raw + QLatin1Char('/') + written.at(i)) == records.at(i), qPrintable(written.at(i)));
}

QTEST_MAIN(tst_lognamesandleftovers)
#include "tst_lognamesandleftovers.moc"
