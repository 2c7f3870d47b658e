#pragma once

#include <QMetaType>

// The ship's values a raw echo record carries, copied in the GUI thread and
// handed to the raw data writer, which must not read the holders themselves.
struct RawDataNavigation
{
    // ddmm.mmmm and dddmm.mmmm, without hemisphere.
    double latitude = 0.0;
    bool latitudeValid = false;
    double longitude = 0.0;
    bool longitudeValid = false;
    double speedOverGroundKnots = 0.0;
    bool speedOverGroundValid = false;
    double rateOfTurn = 0.0;
    bool rateOfTurnValid = false;
    // The "ON;off" setting: 0 is on.
    int autoFunctions = 0;
};

Q_DECLARE_METATYPE(RawDataNavigation)
