#pragma once

// Priority of one alert; the numbers travel in the alert mirror and in the
// alert sentences, so they must not change.
enum AlertPriority {
    Alarm = 0,
    Warning = 1,
    Caution = 2,
    EmergencyAlarm = 3
};
