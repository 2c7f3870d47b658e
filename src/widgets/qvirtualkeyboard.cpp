#include "widgets/qvirtualkeyboard.h"

QVirtualKeyboard::QVirtualKeyboard(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<KeyEventInfo>("KeyEventInfo");
}

void QVirtualKeyboard::setLayout(const QString &layoutType)
{
    if (layoutType == QLatin1String("Numerical") || layoutType == QLatin1String("Alphabetical"))
        m_layout = layoutType;
}
