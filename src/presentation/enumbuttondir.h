#pragma once

#include <QMetaType>

// Which button of an enumeration setting was pressed: its own or its reverse one.
enum EnumButtonDir {
    Forward = 0,
    Reverse = 1
};

Q_DECLARE_METATYPE(EnumButtonDir)
