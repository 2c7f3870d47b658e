/*
 * Checks, for a program that identifies itself as a Linux display, which unit name it reports and
 * that changing its paired SFI sends no sentence. main() sets the identity before it creates
 * anything that could ask for it, initTestCase() creates the singletons, and each case reads from
 * a SentenceExchange what the program sent.
 */
#include "instrument/cu_r550_setup.h"
#include "instrument/esth35setup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QtTest>

// A multi-system display on Linux for the KVD410: it reports its junction
// box's name and is not paired by a change of its paired SFI.
class tst_unitprotocols_culinux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void reportNamesTheJunctionBox();
    void pairedSfiChangeSendsNoPairing();

private:
    TestWorkDir m_workDir;
};

void tst_unitprotocols_culinux::initTestCase()
{
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    NmeaHandlerContainer::getInstance();
    ListOfSfisOnNetwork::getInstance();
}

void tst_unitprotocols_culinux::reportNamesTheJunctionBox()
{
    UnitSettings::display()->setSystemName(QStringLiteral("Display1"));
    UnitSettings::junctionBox()->setSystemName(QStringLiteral("Tarn JB"));
    SentenceExchange exchange;

    exchange.receive(QStringLiteral("PVRLGCF,"));

    // Only the start is compared: it shows "Tarn JB" chosen over "Display1", and its space sent as
    // an underscore.
    QCOMPARE(exchange.lists().size(), 1);
    QVERIFY(exchange.lists().at(0).at(0).startsWith(QStringLiteral("$PVRLCFGR,1,150,Tarn_JB,")));
}

void tst_unitprotocols_culinux::pairedSfiChangeSendsNoPairing()
{
    SentenceExchange exchange;
    MessageCapture quiet;
    // The exchange exists before this change, so a pairing sentence sent in answer to it would be
    // recorded.
    UnitSettings::display()->setPairedSFI(QStringLiteral("SD0106"));
    QVERIFY(exchange.sentences().isEmpty());
}

int main(int argc, char **argv)
{
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("CU", "LINUX", "KVD410"));
    QCoreApplication app(argc, argv);
    tst_unitprotocols_culinux test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unitprotocols_culinux.moc"
