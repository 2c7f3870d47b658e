/*
 * Checks that freshly built sentence sets enable no sentence on any tested port, in two modes. The
 * result depends on the system identity, so main() sets that first and the test confirms it before
 * asking.
 */
#include "instrument/portsentencesets.h"
#include "support/systeminformationtestseam.h"

#include <QtTest>

// Runs as a speed log on Linux, where the sentence sets decide.
class tst_portsentencesets : public QObject
{
    Q_OBJECT

private slots:
    void emptySetsAllowNothing_data();
    void emptySetsAllowNothing();
};

void tst_portsentencesets::emptySetsAllowNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("mode 1") << 1;
    QTest::newRow("mode 3") << 3;
}

void tst_portsentencesets::emptySetsAllowNothing()
{
    QFETCH(int, mode);
    QVERIFY(!SystemInformation::getInstance()->platformIsWindows);
    QVERIFY(!SystemInformation::getInstance()->productIsKvd410);
    PortSentenceSets sets;
    sets.setMode(mode);
    QCOMPARE(sets.getMode(), mode);
    // Covers ports 0 to 6, and an empty formatter besides two ordinary ones.
    for (int port = 0; port <= 6; ++port) {
        for (const QString &formatter : {QStringLiteral("DPT"), QStringLiteral("GGA"), QString()})
            QVERIFY(!sets.isSentenceEnabled(formatter, port));
    }
}

int main(int argc, char **argv)
{
    // Must come before the first use of SystemInformation, whose values the test reads through
    // getInstance().
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("CU", "LINUX", "PERAVO_5000"));
    QCoreApplication app(argc, argv);
    tst_portsentencesets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portsentencesets.moc"
