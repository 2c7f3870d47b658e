/*
 * Builds the main window, puts a runtime setup screen on its page_ES widget and shows the window.
 * open() comes first, since mainStack, child and openPreview use the window and screen it makes.
 */
#include "support/runtimesetupinmainwindow.h"

#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "screens/basescreen.h"
#include "setup/setupscreens.h"

#include <QStackedWidget>
#include <QtTest>

// Defined here, where BaseScreen is complete, as the unique_ptr needs to destroy it.
RuntimeSetupInMainWindow::RuntimeSetupInMainWindow() = default;
RuntimeSetupInMainWindow::~RuntimeSetupInMainWindow() = default;

void RuntimeSetupInMainWindow::open(DimmingController *dimming)
{
    window = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, dimming);
    window->initializeScreens();
    QWidget *echoSounderPage = window->getSetupScreens()->findChild<QWidget *>(QStringLiteral("page_ES"));
    QVERIFY(echoSounderPage);
    screen = new ESRuntimeSetupScreen(echoSounderPage);
    screen->setGeometry(0, 0, 800, 447);
    screen->raise();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void RuntimeSetupInMainWindow::close()
{
    window.reset();
}

QStackedWidget *RuntimeSetupInMainWindow::mainStack() const
{
    return window->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"));
}

void RuntimeSetupInMainWindow::openPreview()
{
    // The page shows only when both the window's stack and the setup screens' own stack have it
    // current; isVisible covers the whole chain of parents.
    mainStack()->setCurrentIndex(0);
    window->getSetupScreens()->getSystemsStack()->setCurrentWidget(screen->parentWidget());
    QVERIFY(screen->isVisible());
}
