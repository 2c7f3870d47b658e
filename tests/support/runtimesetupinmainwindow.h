#pragma once

#include "setup/esruntimesetupscreen.h"

#include <memory>

class BaseScreen;
class DimmingController;
class QStackedWidget;

// The runtime-screen setup page on the echo-sounder setup page of the real
// main window, whose runtime screens its preview borrows.
class RuntimeSetupInMainWindow
{
public:
    RuntimeSetupInMainWindow();
    ~RuntimeSetupInMainWindow();

    // Builds and shows the window with the page; a failed check fails the
    // calling test function.
    void open(DimmingController *dimming);
    void close();

    template<typename T = QWidget>
    T *child(const char *name) const
    {
        return screen->findChild<T *>(QLatin1String(name));
    }
    QStackedWidget *mainStack() const;
    void openPreview();

    std::unique_ptr<BaseScreen> window;
    ESRuntimeSetupScreen *screen = nullptr;
};
