#pragma once

#include "net450/nmeabufferclass.h"

#include <QByteArrayList>
#include <QString>

// Sent settings and marks datagrams awaiting acknowledgement: resent once a
// tick up to the resend count, then given up with a report of who stayed silent.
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
    void lostCommunicationWithSfi(QString sfi);

private slots:
    void groupTimedOut();

private:
    int m_resendCount = 10;
};
