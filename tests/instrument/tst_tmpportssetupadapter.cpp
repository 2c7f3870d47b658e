/*
 * Checks how TmpPortsSetupAdapter answers questions about ports from the settings in
 * ESCommunicationsSetup. The setup object has seven port children, and the adapter looks up a
 * sentence switch by its property name on the one at index 3, the UDP port. A switch at 0 gives
 * true and one at 1 gives false, the reverse of what the numbers suggest. Each test gets a new
 * pair of objects from init(), so a setting changed in one test does not reach the next.
 */
#include "instrument/escommunicationssetup.h"
#include "instrument/portsentencesets.h"
#include "instrument/tmpportssetupadapter.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_tmpportssetupadapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void portChildrenInPortOrder();
    void portDefaults();
    void answersWithDefaults_data();
    void answersWithDefaults();
    void serialPortsNeverAnswerTrue();
    void answerFollowsTheSettingAtOnce();
    void fixedAnswers();
    void sentenceSetsOnThisProduct();

private:
    TestWorkDir m_workDir;
    ESCommunicationsSetup *m_communications = nullptr;
    TmpPortsSetupAdapter *m_adapter = nullptr;
};

// Qt Test calls this before each test function and each data row. The defaults have to be loaded
// into all children, since the expected answers below rest on them.
void tst_tmpportssetupadapter::init()
{
    m_communications = new ESCommunicationsSetup(nullptr, QStringLiteral("CommunicationsSetup"));
    m_communications->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_adapter = new TmpPortsSetupAdapter(m_communications);
}

void tst_tmpportssetupadapter::cleanup()
{
    // The adapter was built on the setup object, so it goes first, while that object still exists.
    delete m_adapter;
    delete m_communications;
}

void tst_tmpportssetupadapter::portChildrenInPortOrder()
{
    const QStringList names = {"NmeaPort1Setup", "NmeaPort2Setup", "NmeaPort3Setup", "UdpPortSetup",
                               "AdditionalNmeaPort1Setup", "AdditionalNmeaPort2Setup", "AdditionalNmeaPort3Setup"};
    const QMetaObject *meta = m_communications->metaObject();
    // Counting from propertyOffset() leaves out inherited properties such as objectName. The order
    // of declaration is the port number, which puts UdpPortSetup at index 3.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), names.size());
    for (int port = 0; port < names.size(); ++port) {
        const QMetaProperty property = meta->property(meta->propertyOffset() + port);
        QCOMPARE(QString::fromLatin1(property.name()), names.at(port));
        SerializableClass *child = SerializableClass::objectFromValue(property.read(m_communications));
        QVERIFY(qobject_cast<ESPortSetup *>(child));
        QCOMPARE(child->objectName(), names.at(port));
    }
    QCOMPARE(m_communications->getUdpPortSetup()->objectName(), QStringLiteral("UdpPortSetup"));
}

void tst_tmpportssetupadapter::portDefaults()
{
    for (ESPortSetup *port : m_communications->findChildren<ESPortSetup *>()) {
        QCOMPARE(port->getInputEnabled(), 0);
        QCOMPARE(port->getBaud(), 0);
        QCOMPARE(port->getDPT(), 0);
        QCOMPARE(port->getPVRLDPT(), 0);
        QCOMPARE(port->getDBS(), 1);
        QCOMPARE(port->getDBK(), 1);
        QCOMPARE(port->getDBT(), 1);
        QCOMPARE(port->getAlarm(), 0);
    }
}

void tst_tmpportssetupadapter::answersWithDefaults_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<bool>("enabled");
    // The expected answers follow from the defaults: DPT, Alarm and PVRLDPT are 0 and give true,
    // DBS, DBK and DBT are 1 and give false. The lookup takes any property name, so Baud at 0 also
    // gives true, while a name without a property gives false.
    QTest::newRow("DPT") << "DPT" << true;
    QTest::newRow("Alarm") << "Alarm" << true;
    QTest::newRow("PVRLDPT") << "PVRLDPT" << true;
    QTest::newRow("DBS") << "DBS" << false;
    QTest::newRow("DBK") << "DBK" << false;
    QTest::newRow("DBT") << "DBT" << false;
    QTest::newRow("GGA, no such switch") << "GGA" << false;
    QTest::newRow("Baud at 4800") << "Baud" << true;
    QTest::newRow("empty") << "" << false;
}

void tst_tmpportssetupadapter::answersWithDefaults()
{
    QFETCH(QString, formatter);
    QFETCH(bool, enabled);
    QCOMPARE(m_adapter->isMessageEnabledOnPort(formatter, 3), enabled);
    // Input is allowed for any of these names, the unknown and the empty one included, and also
    // for port numbers outside the range.
    for (int port = -1; port <= 6; ++port)
        QVERIFY(m_adapter->isInputMessageEnabled(formatter, port));
}

void tst_tmpportssetupadapter::serialPortsNeverAnswerTrue()
{
    // With 0 in both switches each port would answer true if its own settings were used, so the
    // false answers below come from the port number alone.
    for (ESPortSetup *port : m_communications->findChildren<ESPortSetup *>()) {
        port->setDBT(0);
        port->setDPT(0);
    }
    const QStringList formatters = {"DPT", "Alarm", "DBS", "DBK", "DBT", "GGA", "Baud", "InputEnabled"};
    // Port 3 is left out as the one that may answer true; -1 and 7 lie outside the seven children.
    for (int port : {-1, 0, 1, 2, 4, 5, 6, 7}) {
        for (const QString &formatter : formatters)
            QVERIFY2(!m_adapter->isMessageEnabledOnPort(formatter, port), qPrintable(formatter));
    }
    QCOMPARE(m_adapter->getNumberOfPorts(), 4);
}

void tst_tmpportssetupadapter::answerFollowsTheSettingAtOnce()
{
    ESPortSetup *udp = m_communications->getUdpPortSetup();
    QSignalSpy changed(udp, &ESPortSetup::DBTChanged);
    udp->setDBT(0);
    QVERIFY(m_adapter->isMessageEnabledOnPort(QStringLiteral("DBT"), 3));
    udp->setDPT(1);
    QVERIFY(!m_adapter->isMessageEnabledOnPort(QStringLiteral("DPT"), 3));
    udp->setAlarm(1);
    QVERIFY(!m_adapter->isMessageEnabledOnPort(QStringLiteral("Alarm"), 3));
    udp->setDBT(0);
    // The second setDBT(0) changes nothing, yet the signal is counted again: it comes with each
    // call, not only with a new value.
    QCOMPARE(changed.count(), 2);
    // Only the network port's settings count.
    m_communications->getNmeaPort1Setup()->setDBS(0);
    // The UDP port's own DBS is still at its default of 1, hence false.
    QVERIFY(!m_adapter->isMessageEnabledOnPort(QStringLiteral("DBS"), 3));
}

void tst_tmpportssetupadapter::fixedAnswers()
{
    for (int port = 0; port <= 6; ++port) {
        const bool network = port == 3;
        QCOMPARE(m_adapter->isNetworkPort(port), network);
        QCOMPARE(m_adapter->isTagBlockPort(port), network);
        QCOMPARE(m_adapter->isAcknowledgedPort(port), network);
        QCOMPARE(m_adapter->isMulticastPort(port), network);
        QCOMPARE(m_adapter->getSendDelayOnPort(port), 0);
        QCOMPARE(m_adapter->getSentenceGroupOfPort(port), 0);
    }
}

void tst_tmpportssetupadapter::sentenceSetsOnThisProduct()
{
    // This build is an echo sounder, which allows every sentence.
    PortSentenceSets sets;
    QCOMPARE(sets.getMode(), 1);
    QVERIFY(sets.isSentenceEnabled(QStringLiteral("GGA"), 0));
    // Both an ordinary port and the network port are asked, and for different sentences, as
    // neither may matter in mode 1.
    QVERIFY(sets.isSentenceEnabled(QStringLiteral("DPT"), 3));
}

QTEST_GUILESS_MAIN(tst_tmpportssetupadapter)
#include "tst_tmpportssetupadapter.moc"
