#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cuts the bytes of a serial NMEA input into sentence lines that start with
// "$" or "!" and end with a line feed (CR LF kept). Bytes without a line feed
// wait until one arrives; garbage is dropped without a word, as a talker on a
// serial line may start mid-sentence or send noise at any time.
class SerialLineFraming
{
public:
    // Takes the bytes that arrived since the last call and returns the
    // complete lines they finish, in order.
    QStringList addBytes(const QByteArray &bytes);

    // Bytes handed over but not yet taken, because no line feed is among them.
    int waitingBytes() const { return m_waiting.size(); }
    // Text taken but not yet cut into lines.
    QString pendingText() const { return m_pending; }
    void clear();

    // More waiting bytes than this without a line feed are dropped unread.
    static const int MaxWaitingBytes = 81;
    // A longer unfinished sentence cannot be NMEA 0183 and is dropped.
    static const int MaxPendingCharacters = 82;

private:
    QByteArray m_waiting;
    QString m_pending;
};
