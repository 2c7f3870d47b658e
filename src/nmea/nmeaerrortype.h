#pragma once

#include <QMetaType>

// Result of checking a received sentence and of parsing its fields; counted
// per port and logged. 5 and 8 are never produced.
enum NmeaErrorType {
    SentenceOk = 0,
    ChecksumError = 1,
    FramingError = 2,
    AddressError = 3,
    FieldLengthError = 4,
    InvalidValueError = 6,
    SentenceTooLongError = 7
};
Q_DECLARE_METATYPE(NmeaErrorType)
