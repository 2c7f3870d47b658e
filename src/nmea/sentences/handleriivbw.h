#pragma once

#include "nmea/sentences/handlervbw.h"

// IIVBW: the VBW fields sent under the fixed address "IIVBW", its transverse
// ground speed from its own output value. Received "IIVBW" sentences reach the
// VBW handler (talker "II"), so this one only sends.
class HandlerIivbw : public HandlerVbw
{
    Q_OBJECT

public:
    explicit HandlerIivbw(QObject *parent = nullptr);
};
