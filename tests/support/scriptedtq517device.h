#pragma once

#include "devices/tq517_spi_device.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

// A transceiver over a scripted exchange: every frame sent is recorded, and
// the replies come from `script` when set, else from a healthy transceiver
// (acknowledges, measurements framed by their markers). Nothing opens spidev.
class ScriptedTq517Device : public TQ517_SPI_Device
{
    Q_OBJECT

public:
    using Script = std::function<bool(QList<QByteArray> &frame)>;

    explicit ScriptedTq517Device(QObject *parent = nullptr);

    bool transfer(QList<QByteArray> &frame, int setting1, int setting3, bool flag1, int reserved) override;

    // The healthy answer to a frame, in place; data word i of a read is
    // (i & 0xFF, the read command's first byte).
    static bool answer(QList<QByteArray> &frame);
    static QByteArray word(quint8 first, quint8 second);

    // First byte of each sent frame's command word, in order.
    QList<quint8> commands() const;
    // Commands from the sent frames, as short names: "ping1", "ping2",
    // "pingBoth", "params1", "params2", "read1", "read2", "additional", "reset".
    QStringList commandNames() const;

    QList<QList<QByteArray>> sent;
    Script script;
    // The next this many measurement reads answer without their end marker.
    int invalidReads = 0;
};
