#pragma once

#include <QByteArray>
#include <QString>

class QHostAddress;

// How a log line names what was received and who sent it. A sender
// chooses every byte: a line shows only the first ones, each byte that is no
// printable ASCII as an escape, and the source is what the sender's SFI field
// holds, never more than an SFI's length, or else the sender's address.
namespace ReceivedText {

// Enough to recognise a value, a name or a sentence; a line stays one line
// of a few hundred characters whatever arrives.
const int ExcerptBytes = 200;

QString excerpt(const char *data, int size, int maxBytes = ExcerptBytes);
QString excerpt(const QByteArray &bytes, int maxBytes = ExcerptBytes);
// Characters beyond Latin-1 are written as \uXXXX.
QString excerpt(const QString &text, int maxBytes = ExcerptBytes);

// A line of the program's own words that may carry received text: every
// character that could break or rewrite a log line (control characters and
// line or paragraph separators) is escaped, the rest kept; longer lines are
// cut to maxCharacters and end in "...".
QString printableLine(const QString &line, int maxCharacters);

// The value of the first "s:" field in the TAG blocks of a sentence
// datagram; empty when it has none.
QString datagramSfi(const QByteArray &datagram);
// The source SFI field of a binary-image datagram; empty when it has none.
QString binaryDatagramSfi(const QByteArray &datagram);

// The SFI when there is one, else the sender's address.
QString source(const QString &sfi, const QHostAddress &sender);

} // namespace ReceivedText
