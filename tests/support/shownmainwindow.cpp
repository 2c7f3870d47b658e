/*
 * Builds the main window on the shared ESDataClass's alerts, creating its screens before it is
 * sized and shown; a window never exposed is destroyed again.
 */
#include "support/shownmainwindow.h"

#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "screens/basescreen.h"

#include <QtTest>

std::unique_ptr<BaseScreen> showMainWindow(DimmingController *dimming)
{
    auto window = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, dimming);
    window->initializeScreens();
    window->resize(800, 480);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}
