#pragma once

#include <QString>

// The figures of the depth and time scales stand over the echo picture. A
// dark plate under their palette-coloured text keeps them readable whatever
// echo shows through, up to the brightest.
namespace ScaleLabel {

QString styleSheet(int pointSize);

} // namespace ScaleLabel
