#include "support/pdftools.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <signal.h>

static const bool privateNetwork = PrivateNetwork::enter();

namespace {

// A page of a few hundred bytes that passes for whole: thousands of them make
// a filing of many slices.
QByteArray smallPage(int n)
{
    QByteArray page = "%PDF-1.4\n% page " + QByteArray::number(n) + "\n";
    const QByteArray table = QByteArray::number(page.size());
    page += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 1 >>\nstartxref\n" + table + "\n%%EOF\n";
    return page;
}

bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &written)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(written, QFileDevice::FileModificationTime);
}

QStringList waitingPages(const QString &unitFolder)
{
    return PingingUnit::filesUnder(unitFolder + QStringLiteral("/Tmp_Pdf_Echogram_Files"), QStringLiteral("*.pdf"))
           + PingingUnit::filesUnder(unitFolder + QStringLiteral("/Tmp_Pdf_Marks_Files"), QStringLiteral("*.pdf"));
}

// Starts a copy of the program and sends it the signal once `when` holds;
// false when it has not ended within the time.
bool startAndSignalWhen(UnitProgram &unit, const std::function<bool()> &when, int signalNumber, int timeoutMs)
{
    QTimer signal;
    signal.setInterval(1);
    QObject::connect(&signal, &QTimer::timeout, [&] {
        if (unit.processId() > 0 && when()) {
            signal.stop();
            ::kill(pid_t(unit.processId()), signalNumber);
        }
    });
    signal.start();
    QString why;
    unit.startCopy(QStringLiteral(KVD_CU_PROGRAM), &why);
    return UnitProgram::waitFor([&] { return unit.processId() <= 0; }, timeoutMs);
}

} // namespace

// The built program stopped as the system stops a service: while the junction
// box pings and a page is being drawn, or while pages left from an earlier run
// are being filed.
class tst_kvdcustopsignal : public QObject
{
    Q_OBJECT

private slots:
    void pageBeingDrawnIsThereAfterTheNextStart();
    void filingCutShortSaysHowManyPagesWait_data();
    void filingCutShortSaysHowManyPagesWait();
    void signalWhileStartingEndsTheProgram_data();
    void signalWhileStartingEndsTheProgram();
};

void tst_kvdcustopsignal::pageBeingDrawnIsThereAfterTheNextStart()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    if (toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-v")}).startsWith(QLatin1Char('<')))
        QSKIP("pdfinfo is not installed");
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    UnitProgram &unit = pinging.unit();
    QString why;
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));

    // More than a strip's worth of pings, less than a page's.
    QVERIFY(pinging.pingUntil([&] { return pinging.pingsSent() >= 700; }, 60000));
    QTest::qWait(500);
    QVERIFY(PingingUnit::filesUnder(unit.folder() + QStringLiteral("/Logs"), QStringLiteral("*.pdf")).isEmpty());

    QVERIFY2(unit.endWith(SIGTERM, 30000), "the program did not end within 30 s of SIGTERM");
    QCOMPARE(unit.exitStatus(), QProcess::NormalExit);
    QCOMPARE(unit.exitCode(), 0);
    QVERIFY2(unit.output().contains(QStringLiteral("Ending on SIGTERM: the program shuts down")),
             qPrintable(unit.output().right(3000)));

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    QStringList pages;
    QVERIFY(UnitProgram::waitFor(
        [&] {
            pages = PingingUnit::filesUnder(logs, QStringLiteral("KVD410_Echogram_n000001_*.pdf"));
            return !pages.isEmpty();
        },
        20000));
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pdfPageCount(pages.first()) >= 1, qPrintable(pages.first()));
    QCOMPARE(PingingUnit::filesUnder(logs, QStringLiteral("KVD410_Marks_n000001_*.pdf")).size(), 1);
}

// Stopped in the middle of filing thousands of pages left from an earlier
// run: one line says how many wait, as many as wait in their folders, and the
// next start files each of them once.
void tst_kvdcustopsignal::filingCutShortSaysHowManyPagesWait_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");

    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
}

void tst_kvdcustopsignal::filingCutShortSaysHowManyPagesWait()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);

    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    UnitProgram unit;
    const int pairs = 2000;
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const auto waitingAt = [&unit](const QString &kind, int n) {
        return unit.folder()
               + QStringLiteral("/Tmp_Pdf_%1_Files/Ch1/KVD410_%1_n%2_utc2024_Jan_02-00_00_00.pdf")
                     .arg(kind)
                     .arg(n, 6, 10, QLatin1Char('0'));
    };
    for (int n = 1; n <= pairs; ++n) {
        QVERIFY(writeFile(waitingAt(QStringLiteral("Echogram"), n), smallPage(n), dayAgo));
        QVERIFY(writeFile(waitingAt(QStringLiteral("Marks"), n), smallPage(n), dayAgo));
    }
    // The signal as soon as the first page is filed: the filing goes on in slices.
    QVERIFY2(startAndSignalWhen(unit, [&] { return !QFileInfo::exists(waitingAt(QStringLiteral("Echogram"), 1)); },
                                signalNumber, 60000),
             "the program did not end within a minute of the signal");
    QString why;
    QCOMPARE(unit.exitStatus(), QProcess::NormalExit);
    QVERIFY2(unit.output().contains(QStringLiteral("Ending on ") + name), qPrintable(unit.output().right(3000)));

    const int left = waitingPages(unit.folder()).size();
    QVERIFY2(left > 0 && left < 2 * pairs, qPrintable(QString::number(left)));
    static const QRegularExpression said(QStringLiteral("pages wait to be filed at the next start"));
    QCOMPARE(unit.output().count(said), 1);
    QVERIFY2(unit.output().contains(
                 QStringLiteral("The filing was cut short: %1 pages wait to be filed at the next start").arg(left)),
             qPrintable(PingingUnit::loggingLines(unit.output())));

    QVERIFY2(unit.start(unit.folder() + QLatin1Char('/') + QFileInfo(QStringLiteral(KVD_CU_PROGRAM)).fileName(), &why),
             qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    QStringList filed;
    QVERIFY2(UnitProgram::waitFor(
                 [&] {
                     filed = PingingUnit::filesUnder(logs, QStringLiteral("KVD410_*_utc2024_Jan_02-*.pdf"));
                     return filed.size() >= 2 * pairs && waitingPages(unit.folder()).isEmpty();
                 },
                 60000),
             qPrintable(QString::number(filed.size()) + QLatin1Char('\n') + PingingUnit::loggingLines(unit.output())));
    QSet<QString> names;
    for (const QString &path : filed)
        names.insert(QFileInfo(path).fileName());
    QCOMPARE(filed.size(), 2 * pairs);
    QCOMPARE(names.size(), 2 * pairs);
}

// Stopped while the system is still being built, pages of an earlier run
// waiting: the program ends all the same, and says how many pages still wait.
void tst_kvdcustopsignal::signalWhileStartingEndsTheProgram_data()
{
    filingCutShortSaysHowManyPagesWait_data();
}

void tst_kvdcustopsignal::signalWhileStartingEndsTheProgram()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);

    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    UnitProgram unit;
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int n = 1; n <= 20; ++n) {
        for (const QString &kind : {QStringLiteral("Echogram"), QStringLiteral("Marks")}) {
            QVERIFY(writeFile(unit.folder()
                                  + QStringLiteral("/Tmp_Pdf_%1_Files/Ch1/KVD410_%1_n%2_utc2024_Jan_02-00_00_00.pdf")
                                        .arg(kind)
                                        .arg(n, 6, 10, QLatin1Char('0')),
                              smallPage(n), dayAgo));
        }
    }
    // The signal as soon as the filing of pages is being built.
    QVERIFY2(startAndSignalWhen(
                 unit, [&] { return unit.output().contains(QStringLiteral("PdfFileLogger CU constructor")); },
                 signalNumber, 30000),
             "the program did not end within 30 s of the signal");
    QCOMPARE(unit.exitStatus(), QProcess::NormalExit);
    QCOMPARE(unit.exitCode(), 0);
    QVERIFY2(unit.output().contains(QStringLiteral("Ending on ") + name), qPrintable(unit.output().right(3000)));
    static const QRegularExpression said(QStringLiteral("([0-9]+) pages wait to be filed at the next start"));
    // None when the pages were filed before the event loop ended.
    QVERIFY(unit.output().count(said) <= 1);
    QCOMPARE(said.match(unit.output()).captured(1).toInt(), waitingPages(unit.folder()).size());
}

QTEST_MAIN(tst_kvdcustopsignal)
#include "tst_kvdcustopsignal.moc"
