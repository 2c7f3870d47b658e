#pragma once

#include "net450/nmeabufferclass.h"

#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <list>

// Sent settings and marks datagrams awaiting acknowledgement: resent once a
// tick up to the resend count, then given up with a report of who stayed
// silent and of what was sent. Each held group has a group id of its own. A
// group given up, or withdrawn from its resends, is still known by its
// message tags, the last MaxGivenUp of them: a destination that acknowledges
// it late has acted on it, so its acknowledgement still counts.
class NmeaOutputBuffer : public NmeaBufferClass
{
    Q_OBJECT

public:
    struct HeldDatagram
    {
        NmeaDatagramGroup *group = nullptr;
        NmeaDatagram *datagram = nullptr;
    };

    explicit NmeaOutputBuffer(int period, QObject *parent = nullptr);

    // Held until acknowledged or given up. A group whose id a held group has
    // already is refused, false: the sender picks ids that no group waits under.
    bool addGroup(const NmeaDatagramGroup &group);
    // Whether a held group waits for its acknowledgement under this group id.
    bool waitsUnder(int group_id) const { return m_sent.contains(QString::number(group_id)); }
    // One acknowledgement of the datagram under the message tag from the SFI,
    // at this place in what the SFI sent (-1 unknown). Once the SFI has
    // acknowledged every datagram of a text, textAcknowledged says so, also
    // when the text was given up before.
    void acknowledge(const QString &message_tag, const QString &sfi, qint64 place = -1);
    // The first group holding the message tag and that datagram, both in place.
    HeldDatagram findDatagram(const QString &message_tag);
    void removeGroup(const NmeaDatagramGroup *group);

    int getResendCount() const { return m_resendCount; }
    // Groups given up and still known for an acknowledgement that comes late.
    int givenUpCount() const { return int(m_givenUp.size()); }
    static constexpr int MaxGivenUp = 99;
    void setResendCount(int count) { m_resendCount = count; }

public slots:
    // The sequence-th text given is sent no more: a later text stands in for
    // it, or it was answered otherwise. Its late acknowledgements still count;
    // nobody is said lost for it.
    void withdraw(quint64 sequence);

signals:
    void resendDatagram(QByteArrayList datagram, bool to_internal_interface);
    void resendDatagramInternally(QByteArrayList datagram, bool to_internal_interface);
    // The SFI did not acknowledge the group of these sentences (all of them,
    // acknowledged parts included), the sequence-th text given, within the resends.
    void lostCommunicationWithSfi(QString sfi, QStringList sentences, quint64 sequence);
    // The SFI has acknowledged the whole text of these sentences, the last of
    // its datagrams at this place in what the SFI sent (-1 unknown); sequence
    // counts the texts this buffer was given, so a later-sent one has the
    // greater. resent: some of it went out again before this, so the
    // acknowledgement may be a resend's, the text taken at its first arrival.
    void textAcknowledged(QString sfi, QStringList sentences, qint64 place, quint64 sequence, bool resent);
    // A text of these sentences, the sequence-th given, goes out to be acknowledged.
    void textSent(QStringList sentences, quint64 sequence);

private slots:
    void groupTimedOut();

private:
    struct Sent
    {
        // As it was sent.
        QStringList sentences;
        quint64 sequence = 0;
        // By SFI, the greatest place of its acknowledgements so far.
        QHash<QString, qint64> places;
        bool resent = false;
    };

    struct GivenUp
    {
        NmeaDatagramGroup group;
        Sent sent;
    };

    // The SFI's acknowledgement of the datagram of the group, which was sent
    // as `sent`: whether it completes the SFI's acknowledgement of the text.
    // Known for a late acknowledgement; the oldest is forgotten first.
    void keepGivenUp(NmeaDatagramGroup &&group, Sent &&sent);
    static bool acknowledgeIn(NmeaDatagramGroup &group, NmeaDatagram &datagram, Sent *sent, const QString &sfi,
                              qint64 place);

    int m_resendCount = 10;
    quint64 m_added = 0;
    // What each held group was, by group id.
    QHash<QString, Sent> m_sent;
    // Oldest first.
    std::list<GivenUp> m_givenUp;
};
