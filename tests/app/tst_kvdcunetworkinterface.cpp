#include "app/networkselectwidget.h"
#include "support/junctionboxpeer.h"
#include "support/lateinterface.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/unitprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

// The unit's interface is a tap device of a network of the test's own, which
// the junction box shares: what each sends is looped back to the other.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString Name = QStringLiteral("cu0");
const QHostAddress Address(QStringLiteral("10.9.0.1"));
const QString Setup = QStringLiteral("Type_Setup,SerializableClass1=SetupSetup,SerializableClass2=TransducerSelectSetup,"
                                     "SerializableClass3=TransducerSetup1,Range=4");
const QString Taken = QStringLiteral("Network interface \"cu0\" is up after ");

bool interfaceUp()
{
    return NetworkSelectWidget::interfacesUp().contains(Name);
}

QString contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The processes that run the program at that path.
QList<qint64> runningCopiesOf(const QString &program)
{
    QList<qint64> ids;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (isNumber && QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).symLinkTarget() == wanted)
            ids << id;
    }
    return ids;
}

} // namespace

// The built program started on its interface by name while that interface is
// not up, as a panel meets it after a blackout when its switch boots more
// slowly than it does, or with its cable out.
class tst_kvdcunetworkinterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pairsOnceTheNamedInterfaceIsUp_data();
    void pairsOnceTheNamedInterfaceIsUp();
    void restartedCopyPairsOnceTheInterfaceIsBack();
};

void tst_kvdcunetworkinterface::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
}

void tst_kvdcunetworkinterface::pairsOnceTheNamedInterfaceIsUp_data()
{
    QTest::addColumn<QString>("before"); // what keeps it from being up at the start

    QTest::newRow("without carrier") << "no carrier";
    QTest::newRow("administratively down") << "down";
    QTest::newRow("absent") << "absent";
}

void tst_kvdcunetworkinterface::pairsOnceTheNamedInterfaceIsUp()
{
    QFETCH(QString, before);
    LateInterface adapter(Name, Address, before);
    QString why;
    if (!adapter.holdBack(&why))
        QSKIP(qPrintable(why));
    UnitProgram unit;
    unit.setInterfaceName(Name);
    QVERIFY2(unit.start(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    // At the chooser: nothing of the system is built.
    QVERIFY2(!unit.output().contains(QStringLiteral("Initialize signal extender")), qPrintable(unit.output()));

    QVERIFY2(adapter.bringUp(&why), qPrintable(why));
    JunctionBoxPeer peer;
    QVERIFY(peer.listen(Name));
    peer.setCompleteSetup(Setup);
    // It pairs by itself, as it does when it starts with its interface up.
    QVERIFY2(peer.waitUntilSetupTakenUpSince(0, 30000), qPrintable(PingingUnit::pairingLines(unit.output())));
    QCOMPARE(unit.output().count(Taken), 1);
    // It talks on the interface named, from its address.
    QVERIFY(!peer.fromUnitSenders.isEmpty());
    QCOMPARE(peer.fromUnitSenders.last(), Address);
}

// The junction box's REBOOT, its link dead from then until after the unit has
// started again: the copy the unit starts of itself waits at the chooser and
// takes its interface when the link is back. The copy is no child of the test,
// so the output of both goes to one file.
void tst_kvdcunetworkinterface::restartedCopyPairsOnceTheInterfaceIsBack()
{
    PrivateNetwork::Interface adapter(Name, Address);
    if (!adapter.isMade())
        QSKIP(qPrintable(adapter.why()));
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kvd-cu"));
    QVERIFY(QFile::copy(QStringLiteral(KVD_CU_PROGRAM), program));
    const QString outputFile = dir.filePath(QStringLiteral("output.txt"));
    const auto output = [&outputFile] { return contentOf(outputFile); };
    QProcess unit;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    unit.setProcessEnvironment(environment);
    unit.setWorkingDirectory(dir.path());
    unit.setStandardOutputFile(QProcess::nullDevice());
    unit.setStandardErrorFile(outputFile);
    const auto endAll = qScopeGuard([&] {
        unit.kill();
        unit.waitForFinished(10000);
        for (const qint64 id : runningCopiesOf(program))
            ::kill(pid_t(id), SIGKILL);
    });
    JunctionBoxPeer peer;
    QVERIFY(peer.listen(Name));
    peer.setCompleteSetup(Setup);
    unit.start(program, {QStringLiteral("--spec-net-interface"), Name});
    QVERIFY2(UnitProgram::waitFor([&] { return output().contains(QStringLiteral("Main total: ")); }, 60000),
             qPrintable(output().right(3000)));
    QVERIFY2(peer.waitUntilSetupTakenUpSince(0, 30000), qPrintable(PingingUnit::pairingLines(output())));

    QString why;
    QVERIFY2(adapter.setCarrier(false, &why), qPrintable(why));
    QVERIFY(UnitProgram::waitFor([] { return !interfaceUp(); }, 10000));
    const int pairsBefore = peer.pairsAnswered;
    // What is sent on the interface still reaches this host's own sockets.
    peer.sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLREBOOT,SD0105,C"))});
    QVERIFY2(UnitProgram::waitFor([&] { return unit.state() == QProcess::NotRunning; }, 30000),
             qPrintable(output().right(3000)));
    QCOMPARE(unit.exitCode(), 0);
    QVERIFY(output().contains(QStringLiteral("Restart command: \"") + program
                              + QStringLiteral("\" spec-net-interface \"cu0\" load-msg \"Restarting application with "
                                               "new system type...\"")));
    QVERIFY2(UnitProgram::waitFor([&] { return output().count(QStringLiteral("Main total: ")) == 2; }, 60000),
             qPrintable(output().right(3000)));
    QCOMPARE(runningCopiesOf(program).size(), 1);
    QCOMPARE(output().count(QStringLiteral("Initialize signal extender")), 1);

    QVERIFY2(adapter.setCarrier(true, &why), qPrintable(why));
    QVERIFY2(peer.waitUntilSetupTakenUpSince(pairsBefore, 30000), qPrintable(PingingUnit::pairingLines(output())));
    QCOMPARE(output().count(Taken), 1);
}

QTEST_MAIN(tst_kvdcunetworkinterface)
#include "tst_kvdcunetworkinterface.moc"
