#pragma once

#include <QMetaType>

// The kind of traffic a sentence group is; the datagram layer chooses its path by it.
enum MessageType {
    InternalMessage = 0,
    NetworkAdministrationMessage = 1,
    StandardMessage = 2,
    AlertMessage = 3
};
Q_DECLARE_METATYPE(MessageType)
