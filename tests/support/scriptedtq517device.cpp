/*
 * Stands in for the transceiver's transfer. A frame is a list of two-byte words, and the first
 * byte of word 0 is the command. transfer records the request, then script or answer overwrites
 * the same frame with the reply. commands and commandNames later read the requests back from sent.
 */
#include "support/scriptedtq517device.h"

#include <QStringList>

namespace {

quint8 commandOf(const QList<QByteArray> &frame)
{
    // value(0) gives an empty array for an empty frame, which then reads as 0xFF and is named "?".
    const QByteArray first = frame.value(0);
    return first.isEmpty() ? quint8(0xFF) : quint8(first.at(0));
}

} // namespace

ScriptedTq517Device::ScriptedTq517Device(QObject *parent)
    : TQ517_SPI_Device(0, QStringLiteral("/dev/spidev-scripted"), parent)
{
}

QByteArray ScriptedTq517Device::word(quint8 first, quint8 second)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(first);
    bytes[1] = char(second);
    return bytes;
}

bool ScriptedTq517Device::answer(QList<QByteArray> &frame)
{
    if (frame.isEmpty())
        return false;
    const quint8 command = commandOf(frame);
    const bool measurement = command == 0xED || command == 0xDD;
    // In a six-word read, words 2 to 4 carry indexes 0 to 2, word 1 the start marker and word 5
    // the end marker. Word 0 stays as sent. The frame needs at least three words for both markers
    // to stand.
    if (measurement || command == 0x0D) {
        for (int i = 2; i < frame.size() - 1; ++i)
            frame[i] = word(quint8((i - 2) & 0xFF), command);
        frame[1] = word(measurement ? 0xFB : 0xF9, 0xFF);
        frame.last() = word(measurement ? 0xFC : 0xFA, 0xFF);
        return true;
    }
    for (int i = 1; i < frame.size(); ++i)
        frame[i] = word(0xFE, 0xFF);
    return true;
}

bool ScriptedTq517Device::transfer(QList<QByteArray> &frame, int, int, bool, int)
{
    // Recorded before the reply overwrites the frame, so sent holds requests and not answers.
    sent << frame;
    if (script)
        return script(frame);
    const quint8 command = commandOf(frame);
    const bool ok = answer(frame);
    // Counts down only for 0xED and 0xDD, and only without a script. The result stays true, so a
    // caller can notice the bad read only by its last word.
    if ((command == 0xED || command == 0xDD) && invalidReads > 0) {
        --invalidReads;
        frame.last() = word(0xFF, 0xFF);
    }
    return ok;
}

QList<quint8> ScriptedTq517Device::commands() const
{
    QList<quint8> result;
    for (const QList<QByteArray> &frame : sent)
        result << commandOf(frame);
    return result;
}

QStringList ScriptedTq517Device::commandNames() const
{
    QStringList names;
    for (const QList<QByteArray> &frame : sent) {
        switch (commandOf(frame)) {
        case 0xEF:
            // Both pings start with 0xEF; only the three-word length tells them apart.
            names << (frame.size() == 3 ? QStringLiteral("pingBoth") : QStringLiteral("ping1"));
            break;
        case 0xDF:
            names << QStringLiteral("ping2");
            break;
        case 0xEE:
            names << QStringLiteral("params1");
            break;
        case 0xDE:
            names << QStringLiteral("params2");
            break;
        case 0xED:
            names << QStringLiteral("read1");
            break;
        case 0xDD:
            names << QStringLiteral("read2");
            break;
        case 0x0D:
            names << QStringLiteral("additional");
            break;
        case 0x00:
            names << QStringLiteral("reset");
            break;
        default:
            names << QStringLiteral("?");
        }
    }
    return names;
}
