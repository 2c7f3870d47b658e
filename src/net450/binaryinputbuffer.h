#pragma once

#include "net450/binarybufferclass.h"

#include <QByteArray>
#include <QString>

// Reassembly of received binary images: datagrams are stored in sequence
// order, a complete image of the announced length is handed on once, and an
// image still incomplete at its fifth tick is dropped and counted missing.
class BinaryInputBuffer : public BinaryBufferClass
{
    Q_OBJECT

public:
    static constexpr int MaxIncompleteTicks = 4;

    explicit BinaryInputBuffer(int period, QObject *parent = nullptr);

    // Creates an empty record when none has the block identifier.
    BinaryImageRecord *findImage(int block_identifier) override;
    void processDatagram(const QByteArray &datagram);

signals:
    void emitBinaryAckSignal(QByteArray datagramHeader);
    void useBinaryMessage(QByteArray measurement, QString info, int channel);

private slots:
    void imageTimeout();

private:
    void storeDatagram(BinaryImageRecord &record, const QByteArray &datagram);
    void settle(BinaryImageRecord &record, const QByteArray &datagram);
};
