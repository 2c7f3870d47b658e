#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>

#include <string>

class BinaryInputBuffer;
class BinaryOutputBuffer;
class ListOfSfisOnNetwork;
class SystemInformation;

// The binary-image transfer: received datagrams go to the reassembly, images
// to send are cut into datagrams of at most 1460 bytes.
class BinaryTransmissionController : public QObject
{
    Q_OBJECT

public:
    static constexpr int BufferPeriod = 1000;

    // The identity decides whether a paired KVD410 sends a second copy; the
    // process's own when none is given.
    explicit BinaryTransmissionController(const SystemInformation *identity = nullptr);

    BinaryInputBuffer *getInputBuffer() const { return m_inputBuffer; }
    BinaryOutputBuffer *getOutputBuffer() const { return m_outputBuffer; }
    quint32 getBlockIdentifier() const { return m_blockIdentifier; }
    // Whose source SFIs and pairing the sending side uses; the process's own
    // list when none is set.
    void setListOfSfis(ListOfSfisOnNetwork *sfis) { m_sfis = sfis; }

signals:
    void sendDatagrams(QByteArrayList datagrams, bool send_over_internal_interface);
    void sendBinary(QByteArray imageBlock, std::string informationAndStatus, int channel);

public slots:
    void processRecievedBinaryDatagram(QByteArray datagram);
    void packBinaryMessageForSending(QByteArray imageBlock, QString informationAndStatus, int channel);
    void packBinaryMessageForSending(QByteArray imageBlock, QString informationAndStatus);
    void sendAck(QByteArray recievedDatagram);

private:
    QByteArrayList buildDatagrams(const QByteArray &image, const QString &information, int channel,
                                  const QString &source_sfi) const;

    const SystemInformation *m_identity;
    ListOfSfisOnNetwork *m_sfis = nullptr;
    BinaryInputBuffer *m_inputBuffer;
    BinaryOutputBuffer *m_outputBuffer;
    quint32 m_blockIdentifier;
};
