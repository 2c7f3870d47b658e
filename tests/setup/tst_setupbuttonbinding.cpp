/*
 * Checks how bindSetupButtons turns a push button's object name into a setting and gives the
 * button that setting's text. A table of names drives one test, which builds a small widget tree
 * for each row and compares the result with what ESDataInfoClass returns for the same tree,
 * property and object. The other test binds the same page twice and listens on the emitter that
 * SetupPropertyInfo exposes statically, to see that one press is reported once.
 */
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/signalemitter.h"
#include "setup/setupbuttonbinding.h"
#include "support/testworkdir.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The object-name binding of the setup pages over the real settings tree.
class tst_setupbuttonbinding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void namesDecideTheBinding_data();
    void namesDecideTheBinding();
    void boundButtonEditsItsSettingOnce();

private:
    TestWorkDir m_workDir;
};

void tst_setupbuttonbinding::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the test functions, so the rows never run
    // without a settings tree.
    QVERIFY(m_workDir.isValid());
    QVERIFY(ESDataInfoClass::getInstance());
}

void tst_setupbuttonbinding::namesDecideTheBinding_data()
{
    QTest::addColumn<QString>("name");
    // Empty when the button must stay unbound.
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("object");

    // Split at the underscores this gives es, st, Depth, DiagnosticsSetup and btn; parts 0, 2 and
    // 3 are the three lookup keys.
    QTest::newRow("es setting") << "es_st_Depth_DiagnosticsSetup_btn" << "es" << "Depth" << "DiagnosticsSetup";
    QTest::newRow("parts after the fourth ignored")
        << "es_st_PowerAt100m_Freq200k210kSetup_btn_2" << "es" << "PowerAt100m" << "Freq200k210kSetup";
    QTest::newRow("ls chooses the local settings")
        << "ls_st_ShowPage_RuntimeScreenSetupA_btn" << "ls" << "ShowPage" << "RuntimeScreenSetupA";
    QTest::newRow("local object not in the es tree") << "es_st_ShowPage_RuntimeScreenSetupA_btn" << "" << "" << "";
    QTest::newRow("es object not in the ls tree") << "ls_st_Depth_DiagnosticsSetup_btn" << "" << "" << "";
    QTest::newRow("property the object lacks") << "es_st_PowerAtMoreThan50m_Freq24kSetup_btn" << "" << "" << "";
    QTest::newRow("no settings object") << "es_st_TransducerPartNumber_btn" << "" << "" << "";
    // Three parts only, so there is no part 3 to name the settings object.
    QTest::newRow("fewer than four parts") << "es_st_Depth" << "" << "" << "";
    QTest::newRow("pattern alone") << "es_st_" << "" << "" << "";
    QTest::newRow("no pattern") << "st_Depth_DiagnosticsSetup_btn" << "" << "" << "";
}

void tst_setupbuttonbinding::namesDecideTheBinding()
{
    QFETCH(QString, name);
    QFETCH(QString, tree);
    QFETCH(QString, property);
    QFETCH(QString, object);

    // Buttons sit at any depth below the root.
    QWidget root;
    auto *page = new QWidget(&root);
    auto *button = new QPushButton(QStringLiteral("form text"), new QWidget(page));
    button->setObjectName(name);

    // The name has to be set before this pass, because the pass reads it to find the setting.
    const int bound = bindSetupButtons(&root);

    if (tree.isEmpty()) {
        QCOMPARE(bound, 0);
        QCOMPARE(button->text(), QStringLiteral("form text"));
        return;
    }
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(tree, property, object);
    QVERIFY(info);
    QCOMPARE(bound, 1);
    QCOMPARE(info->button(), button);
    QCOMPARE(button->text(), info->text());
    // Without this check the test would also pass if the setting's own text happened to equal the
    // form text.
    QVERIFY(button->text() != QStringLiteral("form text"));
}

void tst_setupbuttonbinding::boundButtonEditsItsSettingOnce()
{
    QWidget root;
    auto *button = new QPushButton(&root);
    button->setObjectName(QStringLiteral("es_st_TestAlarm_DiagnosticsSetup_btn"));
    // A button whose name lacks the pattern, so the count below must stay at 1 with two buttons
    // under the root.
    auto *label = new QPushButton(&root);
    label->setObjectName(QStringLiteral("caption"));

    QCOMPARE(bindSetupButtons(&root), 1);
    // A second pass, as a menu rebuilt around the page makes, must not double the presses.
    QCOMPARE(bindSetupButtons(&root), 1);
    QCOMPARE(bindSetupButtons(nullptr), 0);

    QSignalSpy pressed(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfEnumPropertyInfoPressed);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    // The signal carries a pointer, so this compares identity: the press must report the very
    // object the tree holds for this name.
    QCOMPARE(pressed.at(0).at(0).value<EnumPropertyInfo *>(),
             ESDataInfoClass::getInstance()->getSetupPropertyInfo(
                 QStringLiteral("es"), QStringLiteral("TestAlarm"), QStringLiteral("DiagnosticsSetup")));
}

QTEST_MAIN(tst_setupbuttonbinding)
#include "tst_setupbuttonbinding.moc"
