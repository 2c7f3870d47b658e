#pragma once

#include <QString>

#include <functional>

// The C string the action throws, the way start-up refuses bad class-info;
// empty when it throws nothing.
QString thrownText(const std::function<void()> &action);
