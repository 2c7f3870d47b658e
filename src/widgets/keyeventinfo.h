#pragma once

#include <QEvent>
#include <QMetaType>
#include <QString>

// One key of the on-screen keyboard, as its owners receive it.
struct KeyEventInfo
{
    int type = QEvent::KeyPress;
    int key = 0;
    QString text;
};

Q_DECLARE_METATYPE(KeyEventInfo)
