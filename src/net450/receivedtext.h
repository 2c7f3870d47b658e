#pragma once

#include <QByteArray>
#include <QString>

class QHostAddress;

// How an error line names what was received and who sent it. A sender
// chooses every byte: a line shows only the first ones, each byte that is no
// printable ASCII as an escape, and the source is what the sender's SFI field
// holds, never more than an SFI's length, or else the sender's address.
namespace ReceivedText {

const int ExcerptBytes = 48;

QString excerpt(const char *data, int size, int maxBytes = ExcerptBytes);
QString excerpt(const QByteArray &bytes, int maxBytes = ExcerptBytes);
QString excerpt(const QString &text, int maxBytes = ExcerptBytes);

// The value of the first "s:" field in the TAG blocks of a sentence
// datagram; empty when it has none.
QString datagramSfi(const QByteArray &datagram);
// The source SFI field of a binary-image datagram; empty when it has none.
QString binaryDatagramSfi(const QByteArray &datagram);

// The SFI when there is one, else the sender's address.
QString source(const QString &sfi, const QHostAddress &sender);

} // namespace ReceivedText
