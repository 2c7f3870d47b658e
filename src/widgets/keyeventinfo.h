#pragma once

#include <QMetaType>
#include <QString>

// One key of the on-screen keyboard as its owners receive it: the key-press
// event type, the key code in Qt's numbering and the text the key produced.
struct KeyEventInfo
{
    KeyEventInfo() = default;
    KeyEventInfo(int eventType, int keyCode, const QString &keyText) : type(eventType), key(keyCode), text(keyText) {}

    int type = 6;
    int key = 0;
    QString text;
};

Q_DECLARE_METATYPE(KeyEventInfo)
