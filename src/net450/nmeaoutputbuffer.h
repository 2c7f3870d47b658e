#pragma once

#include "net450/nmeabufferclass.h"

#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

// Sent settings and marks datagrams awaiting acknowledgement: resent once a
// tick up to the resend count, then given up with a report of who stayed
// silent and of what was sent.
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

    // A held group with the same group id is replaced silently.
    void addGroup(const NmeaDatagramGroup &group);
    // The first group holding the message tag and that datagram, both in place.
    HeldDatagram findDatagram(const QString &message_tag);
    void removeGroup(const NmeaDatagramGroup *group);

    int getResendCount() const { return m_resendCount; }
    void setResendCount(int count) { m_resendCount = count; }

signals:
    void resendDatagram(QByteArrayList datagram, bool to_internal_interface);
    void resendDatagramInternally(QByteArrayList datagram, bool to_internal_interface);
    // The SFI did not acknowledge the group of these sentences (all of them,
    // acknowledged parts included) within the resends.
    void lostCommunicationWithSfi(QString sfi, QStringList sentences);

private slots:
    void groupTimedOut();

private:
    int m_resendCount = 10;
    // The sentences of each held group, by group id, as it was sent.
    QHash<QString, QStringList> m_sentences;
};
