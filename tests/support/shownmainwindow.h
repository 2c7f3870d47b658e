#pragma once

#include <memory>

class BaseScreen;
class DimmingController;

// The real main window with all its screens, at the panel's 800 x 480 and
// shown; null when the platform never exposes it.
std::unique_ptr<BaseScreen> showMainWindow(DimmingController *dimming);
