#pragma once

#include <QString>

// The figures of the depth and time scales stand over the echo picture, on
// the dark plate that keeps palette-coloured text readable there.
namespace ScaleLabel {

QString styleSheet(int pointSize);

} // namespace ScaleLabel
