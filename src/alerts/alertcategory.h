#pragma once

#include <QMetaType>

// Category of one alert; the numbers travel in the alert mirror and in the
// alert sentences, so they must not change.
enum AlertCategory {
    CatA = 0,
    CatB = 1,
    CatC = 2
};

Q_DECLARE_METATYPE(AlertCategory)
