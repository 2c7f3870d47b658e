#include "support/pdftools.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QtTest>

#include <signal.h>

static const bool privateNetwork = PrivateNetwork::enter();

// The built program stopped as the system stops a service, while the junction
// box pings and a page is being drawn.
class tst_kvdcustopsignal : public QObject
{
    Q_OBJECT

private slots:
    void pageBeingDrawnIsThereAfterTheNextStart();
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

QTEST_MAIN(tst_kvdcustopsignal)
#include "tst_kvdcustopsignal.moc"
