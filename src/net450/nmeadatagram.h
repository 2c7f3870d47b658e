#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVector>

// One sentence datagram with the bookkeeping of the buffers: its message tag,
// who still has to acknowledge it, and how many buffer ticks it has seen.
class NmeaDatagram
{
public:
    NmeaDatagram() = default;
    NmeaDatagram(const QByteArray &datagram, const QStringList &pending_sfis);

    QByteArray getDatagram() const { return m_datagram; }
    QString getMessageTag() const { return m_messageTag; }
    bool isAcknowledged() const { return m_acknowledged; }
    bool needsAcknowledgement() const { return m_needsAcknowledgement; }
    bool isUnitToUnit() const { return m_unitToUnit; }
    void setUnitToUnit(bool unit_to_unit) { m_unitToUnit = unit_to_unit; }
    bool isInternalInterface() const { return m_internalInterface; }
    void setInternalInterface(bool internal_interface) { m_internalInterface = internal_interface; }
    bool isValid() const { return m_valid; }
    int getTicks() const { return m_ticks; }
    QStringList getPendingSfis() const { return m_pendingSfis; }

    int incrementTicks() { return ++m_ticks; }
    // The SFI leaves the pending list; with none left the datagram is
    // acknowledged, else it is rewritten without that destination so that a
    // resend reaches only those still silent.
    void acknowledgeFrom(const QString &sfi);

    int countSentences() const;
    // Each with its CR LF; nothing at all when a TAG block is corrupt.
    QStringList getSentences() const;

    // A sentence with the number (g field) of the TAG block before it: a
    // group's text is rebuilt by these numbers, whatever order its
    // datagrams came in.
    struct NumberedSentence
    {
        int number = 0;
        QString sentence;
    };
    QVector<NumberedSentence> getNumberedSentences() const;
    // The numbers alone, in the same order; on the stack for most datagrams.
    using SentenceNumbers = QVarLengthArray<int, 16>;
    SentenceNumbers getSentenceNumbers() const;

private:
    QByteArray m_datagram;
    QString m_messageTag;
    bool m_acknowledged = false;
    bool m_needsAcknowledgement = false;
    bool m_unitToUnit = true;
    bool m_internalInterface = true;
    bool m_valid = true;
    int m_ticks = -1;
    QStringList m_pendingSfis;
};
