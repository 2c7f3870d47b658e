#pragma once

#include <QMetaType>

// The logging devices, in the order of the LogToDevice settings.
enum class enum_LogToDevice { Internal = 0, USB = 1, SD = 2 };

Q_DECLARE_METATYPE(enum_LogToDevice)
