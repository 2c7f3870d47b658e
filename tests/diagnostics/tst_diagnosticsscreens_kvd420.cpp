/*
 * Builds the two pages under the product identity "KVD420" and checks which voltage rows and which
 * buttons they offer. The identity is global state that initTestCase() sets before the first
 * screen is built, and the test functions then only construct a screen and look at its children.
 */
#include "app/systeminformation.h"
#include "diagnostics/esdiagnosticssetupscreen.h"
#include "diagnostics/eviromentaltestscreen.h"
#include "presentation/esdatainfoclass.h"
#include "setup/setupbuttonbinding.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "widgets/informationwidget.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The diagnostics and environmental-test pages of a product other than the KVD410.
class tst_diagnosticsscreens_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void junctionBoxVoltageRows();
    void allMirrorsSwitchable();

private:
    // A pointer, so that the directory is made in initTestCase() after the identity is set, not
    // together with the test object.
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_diagnosticsscreens_kvd420::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    // Confirms that the identity has taken effect; without it the tests below would look at the
    // wrong product's pages.
    QVERIFY(!SystemInformation::getInstance()->productIsKvd410);
    m_workDir = std::make_unique<TestWorkDir>();
    QVERIFY(ESDataInfoClass::getInstance());
}

void tst_diagnosticsscreens_kvd420::junctionBoxVoltageRows()
{
    ESDiagnosticsSetupScreen screen;
    auto *rows = screen.findChild<InformationWidget *>(QStringLiteral("info_widget"));
    // The count of 6 and the six names together rule out an extra row: three voltages with the
    // prefix Cu and three with Jb.
    QCOMPARE(rows->table()->rowCount(), 6);
    for (const char *name : {"Cu24V", "Cu5V", "Cu3V3", "Jb24V", "Jb5V", "Jb3V3"})
        QVERIFY2(rows->hasPropertyInfo(QLatin1String(name)), name);
    QVERIFY(!rows->hasPropertyInfo(QStringLiteral("Transceiver5V")));
}

void tst_diagnosticsscreens_kvd420::allMirrorsSwitchable()
{
    EviromentalTestScreen screen;
    QCOMPARE(bindSetupButtons(&screen), 7);
    const QList<QPushButton *> buttons = screen.findChildren<QPushButton *>();
    // The same 7 as the bindings above: a push button added to the page without a binding makes
    // the two counts differ.
    QCOMPARE(buttons.size(), 7);
    for (QPushButton *button : buttons)
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
}

QTEST_MAIN(tst_diagnosticsscreens_kvd420)
#include "tst_diagnosticsscreens_kvd420.moc"
