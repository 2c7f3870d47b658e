#pragma once

#include <QMetaType>

// State of one alert; the numbers travel in the alert mirror and in the alert
// sentences, so they must not change.
enum AlertState {
    ActiveUnacknowledged = 0,
    ActiveSilenced = 1,
    RectifiedUnacknowledged = 2,
    ActiveAcknowledged = 3,
    ActiveResponsibilityTransferred = 4,
    Normal = 5
};

Q_DECLARE_METATYPE(AlertState)
