#include "app/systemtyperestart.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_systemtyperestart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void argumentsAreAList();
    void restartStartsTheCopyAndExits();
    void failedStartKeepsRunning();
    void interfaceNameIsProcessWide();
    void readSelectedSystemType_data();
    void readSelectedSystemType();
};

void tst_systemtyperestart::cleanup()
{
    setRestartHooks({});
}

void tst_systemtyperestart::argumentsAreAList()
{
    // A name with a blank or quotes stays one argument: no shell splits it.
    QCOMPARE(restartArguments(QStringLiteral("my eth")),
             (QStringList{"spec-net-interface", "my eth", "load-msg",
                          "Restarting application with new system type..."}));
    QCOMPARE(restartArguments(QStringLiteral("eth0\" load-msg \"x")).at(1), QStringLiteral("eth0\" load-msg \"x"));
}

void tst_systemtyperestart::restartStartsTheCopyAndExits()
{
    QString program;
    QStringList arguments;
    QList<int> exits;
    setRestartHooks({[&](const QString &p, const QStringList &a) {
                         program = p;
                         arguments = a;
                         return true;
                     },
                     [&](int code) { exits.append(code); }});
    MessageCapture capture;

    QVERIFY(restartApplication(QStringLiteral("my eth")));

    QCOMPARE(program, QCoreApplication::applicationFilePath());
    QCOMPARE(arguments, restartArguments(QStringLiteral("my eth")));
    QCOMPARE(exits, QList<int>{0});
    QVERIFY(capture.contains(QStringLiteral("Restart command: \"") + program
                             + QStringLiteral("\" spec-net-interface \"my eth\" load-msg "
                                              "\"Restarting application with new system type...\"")));
}

void tst_systemtyperestart::failedStartKeepsRunning()
{
    QList<int> exits;
    setRestartHooks({[](const QString &, const QStringList &) { return false; }, [&](int code) { exits.append(code); }});
    MessageCapture capture;

    QVERIFY(!restartApplication(QStringLiteral("eth0")));
    QVERIFY(exits.isEmpty());
    QVERIFY(capture.contains(QStringLiteral("could not be started; the application keeps running")));
}

void tst_systemtyperestart::interfaceNameIsProcessWide()
{
    QVERIFY(currentNetworkInterfaceName().isEmpty());
    currentNetworkInterfaceName() = QStringLiteral("eth1");
    QCOMPARE(currentNetworkInterfaceName(), QStringLiteral("eth1"));
    currentNetworkInterfaceName().clear();
}

void tst_systemtyperestart::readSelectedSystemType_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<int>("systemType");

    QTest::newRow("no file") << QString() << 2;
    QTest::newRow("one") << "Type_LocalSetup,RqtWx7SelectedSystemType=1" << 1;
    QTest::newRow("three") << "Type_LocalSetup,RqtWx7SelectedSystemType=3,Other=1" << 3;
    QTest::newRow("letter case ignored") << "rqtwx7selectedsystemtype=3" << 3;
    QTest::newRow("two") << "RqtWx7SelectedSystemType=2" << 2;
    QTest::newRow("only the first word") << "Other=0 RqtWx7SelectedSystemType=1" << 2;
    QTest::newRow("empty file") << "" << 2;
}

void tst_systemtyperestart::readSelectedSystemType()
{
    QFETCH(QString, contents);
    QFETCH(int, systemType);

    TestWorkDir workDir;
    if (!contents.isNull()) {
        QVERIFY(QDir().mkpath(QStringLiteral("Setup_Files/RQT_WX7_COMPACT_SYS_TYPE")));
        QFile file(QStringLiteral("Setup_Files/RQT_WX7_COMPACT_SYS_TYPE/CU_DisplaySysTypeSetup.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents.toLatin1());
    }
    QCOMPARE(::readSelectedSystemType(), systemType);
}

QTEST_GUILESS_MAIN(tst_systemtyperestart)
#include "tst_systemtyperestart.moc"
