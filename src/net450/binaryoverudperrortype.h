#pragma once

#include <QMetaType>

// The error codes of binary-image datagrams; 84 is the total, computed when read.
enum BinaryOverUdpErrorType {
    BinaryImageSizeError = 80,
    BinaryDatagramMissingError = 81,
    BinaryHeaderError = 82,
    BinaryDatagramTooLongError = 83,
    BinaryOverUdpErrorTotal = 84
};
Q_DECLARE_METATYPE(BinaryOverUdpErrorType)
