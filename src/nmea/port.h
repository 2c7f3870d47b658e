#pragma once

#include <QMetaType>

enum Port { Serial_1 = 0, Serial_2, Serial_3, UDP, Add_Serial_1, Add_Serial_2, Add_Serial_3 };
Q_DECLARE_METATYPE(Port)
