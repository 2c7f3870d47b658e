#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/smallvolume.h"

#include <QDir>
#include <QtTest>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();
static const bool privateNetwork = PrivateNetwork::enter();

// The built program started with its logs on a full volume: once room is
// made, pages and raw data are logged again within seconds, not at the next
// minute's check, and without a restart.
class tst_loggingresumes : public QObject
{
    Q_OBJECT

private slots:
    void startedOnAFullVolumeLogsOnceThereIsRoom();
};

void tst_loggingresumes::startedOnAFullVolumeLogsOnceThereIsRoom()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    // The volume goes before the program's folder, which holds where it is shown.
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    SmallVolume volume(64 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    UnitProgram &unit = pinging.unit();
    const QString logs = unit.folder() + QStringLiteral("/Logs");
    const QString raw = unit.folder() + QStringLiteral("/Raw_Echo_Data");
    QString why;
    QVERIFY2(pinging.keepLogsOn(volume, &why), qPrintable(why));
    QVERIFY(volume.fill());

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY2(pinging.pingUntil(
                 [&] { return unit.output().contains(QStringLiteral("File not logged, logging is not possible now")); },
                 60000),
             qPrintable(PingingUnit::loggingLines(unit.output())));
    QCOMPARE(PingingUnit::filesUnder(logs, QStringLiteral("*.pdf")), QStringList());
    QCOMPARE(PingingUnit::filesUnder(raw, QStringLiteral("*.bin")), QStringList());

    const qint64 mark = unit.outputSize();
    volume.release();
    QVERIFY2(pinging.pingUntil(
                 [&] {
                     return !PingingUnit::filesUnder(logs, QStringLiteral("KVD410_Echogram_n000001_*.pdf")).isEmpty()
                            && !PingingUnit::filesUnder(raw, QStringLiteral("EchoData_ch1_*.bin")).isEmpty();
                 },
                 30000),
             qPrintable(PingingUnit::loggingLines(unit.outputSince(mark))));
    QVERIFY(unit.output().contains(QStringLiteral("Main logging is off, the volume has no room for its budget")));
    // Said once a page and a column are written again, which the checker hears a moment later.
    QVERIFY2(UnitProgram::waitFor(
                 [&] {
                     return unit.outputSince(mark).contains(QStringLiteral("Main logging is on again: "))
                            && unit.outputSince(mark).contains(QStringLiteral("Raw data logging is on again: "));
                 },
                 10000),
             qPrintable(PingingUnit::loggingLines(unit.outputSince(mark))));
}

QTEST_MAIN(tst_loggingresumes)
#include "tst_loggingresumes.moc"
