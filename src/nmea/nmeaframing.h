#pragma once

#include "nmea/nmeaerrortype.h"

#include <QString>

// The text form of NMEA 0183 sentences: framing, address and length checks and
// the checksum, shared by the sentence model and the datagram layer's TAG blocks.

// Classifies a received text. Removes the start character and the closing
// CR LF from the text as it goes, so callers that need the text unchanged pass a copy.
NmeaErrorType checkNmeaSentence(QString &sentence);
// The same result, leaving the text as it is.
NmeaErrorType classifyNmeaSentence(QStringView sentence);

// A control character (below 0x20, or DEL) before the text's closing CR LF:
// NMEA 0183 has none, and such a byte could end or rewrite a log line. Such a
// text is a framing error to both checks above.
bool holdsControlCharacters(QStringView sentence);

// Two upper-case hexadecimal digits: the XOR of the first length bytes.
QString checksumOfBytes(const char *data, int length);

// The checksum of the whole text, taken over its Latin-1 form.
QString calculateNmeaChecksum(const QString &text);
QString calculateNmeaChecksum(QStringView text);

// For a text of the form body "*" hh, hh compared without regard to case:
// 0 sound, -1 different, -2 the last "*" not followed by exactly two
// characters, 1 no "*" at all.
int verifyNmeaChecksum(const QString &text);
