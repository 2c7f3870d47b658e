#pragma once

#include <QMetaType>

// What happens when a logging budget is used up, in the order of the Mode
// setting: Loop deletes the oldest logged data, Stop stops that logging.
enum class enum_LoggingMode { Loop = 0, Stop = 1 };

Q_DECLARE_METATYPE(enum_LoggingMode)
