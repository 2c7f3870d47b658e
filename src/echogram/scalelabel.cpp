#include "echogram/scalelabel.h"

#include "widgets/customcolordefinitions.h"

namespace ScaleLabel {

QString styleSheet(int pointSize)
{
    return QStringLiteral("QLabel{font-size:%1pt; background-color: %2;}")
        .arg(pointSize)
        .arg(CustomColorDefinitions::getTextPlateRgbaString());
}

} // namespace ScaleLabel
