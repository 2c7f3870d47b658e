#pragma once

#include "net450/nmeadatagram.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/port.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The datagrams of one sentence group: collected on receipt until every
// sentence has arrived, or recorded on sending and kept until acknowledged.
class NmeaDatagramGroup
{
public:
    // Told of a received datagram that holds no sentence: the sentence error
    // kind and port to count, the input-error log code and the datagram text.
    using SentenceErrorReporter =
        std::function<void(NmeaErrorType kind, Port port, int log_code, const QString &text)>;

    NmeaDatagramGroup() = default;
    // A copy starts its own bookkeeping: the datagrams, SFIs, group id and
    // complete flag are taken, the counts and the delivered flag start afresh.
    NmeaDatagramGroup(const NmeaDatagramGroup &other);
    NmeaDatagramGroup &operator=(const NmeaDatagramGroup &other);
    // Moves keep everything, so containers can hold groups being assembled.
    NmeaDatagramGroup(NmeaDatagramGroup &&other) noexcept = default;
    NmeaDatagramGroup &operator=(NmeaDatagramGroup &&other) noexcept = default;

    // A repeated message tag is not added again; completeness is checked in
    // any case. Complete means every sentence number from 1 to the group's
    // count arrived, each once.
    void addDatagram(const NmeaDatagram &datagram);
    bool holdsSentenceNumber(int number) const { return m_sentenceNumbers.contains(number); }
    bool holdsMessageTag(const QString &message_tag) const;
    void setFromMessageTag(const QString &message_tag);
    bool matchesMessageTag(const QString &message_tag) const;
    // The datagram inside the group, or null.
    NmeaDatagram *findDatagram(const QString &message_tag);
    void removeDatagram(const NmeaDatagram &datagram);
    bool allAcknowledged() const;
    bool acknowledge(const QString &message_tag, const QString &sfi);
    // By sentence number, whatever order the datagrams came in.
    QStringList getSentences() const;

    QString getSourceSfi() const { return m_sourceSfi; }
    void setSourceSfi(const QString &sfi) { m_sourceSfi = sfi; }
    QStringList getDestinationSfis() const { return m_destinationSfis; }
    void setDestinationSfis(const QStringList &sfis) { m_destinationSfis = sfis; }
    QString getGroupId() const { return m_groupId; }
    void setGroupId(const QString &id) { m_groupId = id; }
    QList<NmeaDatagram> getDatagrams() const { return m_datagrams; }
    // The datagrams in place, for the buffers' tick counts; datagrams are
    // added only through addDatagram or appendSentDatagram.
    QList<NmeaDatagram> &datagrams() { return m_datagrams; }
    // Records a datagram as sent, without the counting of a received one.
    void appendSentDatagram(const NmeaDatagram &datagram);
    int getReceivedSentences() const { return m_receivedSentences; }
    int getExpectedSentences() const { return m_expectedSentences; }
    bool isComplete() const { return m_complete; }
    void setComplete(bool complete) { m_complete = complete; }
    bool isDelivered() const { return m_delivered; }
    void setDelivered(bool delivered) { m_delivered = delivered; }

    // The network controller installs the error counters and the input-error
    // log; without a reporter such a datagram is only written to the debug log.
    static void setSentenceErrorReporter(SentenceErrorReporter reporter);
    // Says and counts a received datagram that holds no sentence.
    static void reportWithoutSentence(const QByteArray &datagram, const QString &source);

private:
    QList<NmeaDatagram> m_datagrams;
    // The message tags of m_datagrams: a sender can put many datagrams into
    // one group, and each arrival asks whether its tag is already held.
    QSet<QString> m_messageTags;
    QString m_sourceSfi;
    QStringList m_destinationSfis;
    QString m_groupId;
    int m_receivedSentences = 0;
    int m_expectedSentences = -1;
    // The sentence numbers received, and whether each was new and within the count.
    QSet<int> m_sentenceNumbers;
    bool m_numbersSound = true;
    bool m_complete = false;
    bool m_delivered = false;
};
