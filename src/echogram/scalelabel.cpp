#include "echogram/scalelabel.h"

namespace ScaleLabel {

QString styleSheet(int pointSize)
{
    return QStringLiteral("QLabel{font-size:%1pt; background-color: rgba(45, 45, 45, 225);}").arg(pointSize);
}

} // namespace ScaleLabel
