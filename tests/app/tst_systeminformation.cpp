/*
 * Checks the one SystemInformation instance of the process and, through a test seam, separately
 * constructed ones with other roles, platforms and products. The order of the cases matters:
 * buildIdentity makes the first call of getInstance, and bannerWrittenOnce counts on that instance
 * existing. An unknown product aborts the process, so that case starts this executable again as a
 * child and reads how it ended. An environment variable carries the product to the child, and main
 * looks at it before anything else.
 */
#include "app/systeminformation.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"

#include <QProcess>
#include <QtTest>

class tst_systeminformation : public QObject
{
    Q_OBJECT

private slots:
    void buildIdentity();
    void bannerWrittenOnce();
    void flagsFromTexts_data();
    void flagsFromTexts();
    void unknownProductAborts_data();
    void unknownProductAborts();
    void seamRefusedAfterFirstInstance();
};

void tst_systeminformation::buildIdentity()
{
    MessageCapture capture;
    const SystemInformation *info = SystemInformation::getInstance();
    QCOMPARE(info->hardwareRole, QStringLiteral("CU"));
    QCOMPARE(info->softwareRole, QStringLiteral("CU"));
    QCOMPARE(info->platform, QStringLiteral("WINDOWS"));
    QCOMPARE(info->product, QStringLiteral("KVD410"));
    QCOMPARE(info->talker, QStringLiteral("SD"));
    QCOMPARE(info->getBuildCode(), QStringLiteral("150"));
    QCOMPARE(info->getDisplayName(), QStringLiteral("KVD 410"));
    QVERIFY(info->hardwareIsCu && !info->hardwareIsJb);
    QVERIFY(info->softwareIsCu && !info->softwareIsJb);
    QVERIFY(info->platformIsWindows && !info->platformIsLinux);
    QVERIFY(info->isTarnScreen);
    QVERIFY(!info->displayHasOwnNetworkSetup);
    QVERIFY(info->productIsKvd410);
    QVERIFY(!info->productIsKvd420 && !info->productIsKvd430 && !info->productIsPeravo5000
            && !info->productIsPeravo6000 && !info->productIsWx8);
    QVERIFY(!info->productIsSpeedLogA && !info->productIsSpeedLogB && !info->productIsSpeedLogC
            && !info->productIsSpeedLogD && !info->productIsSpeedLogE);
    // The same pointer again: a second call hands out the existing object.
    QCOMPARE(SystemInformation::getInstance(), info);
}

void tst_systeminformation::bannerWrittenOnce()
{
    // The first getInstance ran in buildIdentity; a fresh construction shows the banner's shape.
    MessageCapture capture;
    // Run alone, this call would construct the instance and write the banner, and the count below
    // would not be 0.
    SystemInformation::getInstance();
    QCOMPARE(capture.messages().size(), 0);

    // A separate object: the shared instance keeps its own identity.
    auto other = SystemInformationTestSeam::construct(
        SystemInformationTestSeam::identity("JB", "LINUX", "PERAVO_5000"));
    const QString line(62, QLatin1Char('W'));
    QCOMPARE(capture.messages(),
             QStringList({line, "Product: PERAVO PV5300", "Hardware: JB", "Software: JB", line}));
}

void tst_systeminformation::flagsFromTexts_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("isCu");
    QTest::addColumn<bool>("isJb");
    QTest::addColumn<bool>("isLinux");

    QTest::newRow("KVD420 JB linux") << "JB" << "LINUX" << "KVD420" << "KVD 420" << false << true << true;
    QTest::newRow("KVD430 CU") << "CU" << "WINDOWS" << "KVD430" << "KVD 430" << true << false << false;
    QTest::newRow("PERAVO_6000") << "CU" << "LINUX" << "PERAVO_6000" << "PERAVO PD64" << true << false << true;
    QTest::newRow("WX8") << "CU" << "WINDOWS" << "WX8" << "WX8" << true << false << false;
    // An unknown role or platform does not abort: it leaves both of its flags false.
    QTest::newRow("unknown role") << "XX" << "MAC" << "KVD410" << "KVD 410" << false << false << false;
}

void tst_systeminformation::flagsFromTexts()
{
    QFETCH(QString, role);
    QFETCH(QString, platform);
    QFETCH(QString, product);
    MessageCapture quiet;
    auto info = SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(role, platform, product));
    QTEST(info->getDisplayName(), "displayName");
    QTEST(info->softwareIsCu, "isCu");
    QTEST(info->softwareIsJb, "isJb");
    QTEST(info->platformIsLinux, "isLinux");
    QCOMPARE(info->platformIsWindows, platform == "WINDOWS");
    // The flags add up as 0 or 1 each, so a sum of 1 means that exactly one of the six products is
    // set.
    const int productFlags = info->productIsKvd410 + info->productIsKvd420 + info->productIsKvd430
        + info->productIsPeravo5000 + info->productIsPeravo6000 + info->productIsWx8;
    QCOMPARE(productFlags, 1);
    QVERIFY(!info->productIsSpeedLogA && !info->productIsSpeedLogE);
}

void tst_systeminformation::unknownProductAborts_data()
{
    QTest::addColumn<QString>("product");
    // Product names are matched with their letter case, so kvd410 is as unknown as an empty text.
    QTest::newRow("lower case") << "kvd410";
    QTest::newRow("empty") << "";
}

void tst_systeminformation::unknownProductAborts()
{
    QFETCH(QString, product);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TST_SYSTEMINFORMATION_CHILD_PRODUCT", product);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    // The abort counts as a crash for QProcess; a child that got through the constructor would end
    // normally with 0.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(err.contains("SystemInformation::SystemInformation() - PRODUCT TYPE NOT INITIALIZED!!!"),
             qPrintable(err));
    // The product is checked before the banner is written.
    QVERIFY(!err.contains("Product: "));
}

void tst_systeminformation::seamRefusedAfterFirstInstance()
{
    SystemInformation::getInstance();
    // An identity can only be set before the first getInstance; later the call returns false and
    // changes nothing.
    QVERIFY(!SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("JB", "LINUX", "WX8")));
    QVERIFY(SystemInformation::getInstance()->productIsKvd410);
}

int main(int argc, char **argv)
{
    const QByteArray childProduct = qgetenv("TST_SYSTEMINFORMATION_CHILD_PRODUCT");
    // Being set is what counts, not the text: a child given an empty product would otherwise run
    // all the tests and start children of its own.
    if (qEnvironmentVariableIsSet("TST_SYSTEMINFORMATION_CHILD_PRODUCT")) {
        IdentityTexts texts = IdentityTexts::fromBuild();
        texts.product = QString::fromLatin1(childProduct);
        // Has to come before getInstance, since the identity is refused once the instance exists.
        SystemInformationTestSeam::useIdentity(texts);
        SystemInformation::getInstance();
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_systeminformation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systeminformation.moc"
