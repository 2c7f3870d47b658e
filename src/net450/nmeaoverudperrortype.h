#pragma once

#include <QMetaType>

// The error codes of IEC 61162-450 sentence datagrams. 70 and 77 have no
// meaning and are never counted; 78 is the total, computed when read.
enum NmeaOverUdpErrorType {
    NmeaOverUdpUnassigned70 = 70,
    TagBlockChecksumError = 71,
    TagBlockFieldError = 72,
    TagBlockFramingError = 73,
    UdpSentenceTooLongError = 74,
    NmeaDatagramTooLongError = 75,
    UdpSentenceError = 76,
    NmeaOverUdpUnassigned77 = 77,
    NmeaOverUdpErrorTotal = 78,
    DatagramHeaderError = 79
};
Q_DECLARE_METATYPE(NmeaOverUdpErrorType)
