/*
 * Builds the transceiver's command frames and checks the marker words that replace them in the
 * same exchange. Word 0 goes out as the command, so replies are looked for from word 1 on.
 * setParameters also stores the number of points for its channel, and a later readMeasurement
 * takes its length from there, so the parameters have to be set before the read they apply to.
 */
#include "devices/tq517_spi_device.h"

#include <QDebug>

namespace {

QByteArray word(quint8 first, quint8 second)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(first);
    bytes[1] = char(second);
    return bytes;
}

// Low byte first; the transceiver takes 16 bits and drops the rest.
QByteArray valueWord(int value)
{
    // For example 2500 is 0x09C4 and goes out as C4 09.
    return word(quint8(value & 0xFF), quint8((value >> 8) & 0xFF));
}

} // namespace

TQ517_SPI_Device::TQ517_SPI_Device(int device_number, const QString &device_path, QObject *parent)
    : SPI_Device(device_number, device_path, parent)
{
    // The Command enum indexes this list, from Filler at 0 to Reset at 8, so both must keep the
    // same order.
    m_commands = {word(0xFF, 0xFF), word(0xEF, 0xFF), word(0xEE, 0xFF), word(0xED, 0xFF), word(0xDF, 0xFF),
                  word(0xDE, 0xFF), word(0xDD, 0xFF), word(0x0D, 0xFF), word(0x00, 0xFF)};
    // Indexed by Reply in the same way; the Unused entry holds its place so that the later markers
    // keep their positions.
    m_replies = {word(0xFE, 0xFF), word(0xFD, 0xFF), word(0xFC, 0xFF),
                 word(0xFB, 0xFF), word(0xFA, 0xFF), word(0xF9, 0xFF)};
}

void TQ517_SPI_Device::setEsChannel(int channel)
{
    if (channel != 1 && channel != 2) {
        qDebug().noquote() << QStringLiteral("Invalid value for ES channel!");
        return;
    }
    m_esChannel = channel;
}

bool TQ517_SPI_Device::exchange(QList<QByteArray> &frame)
{
    return transfer(frame, m_setting1, m_setting3, m_flag1 != 0, 0);
}

bool TQ517_SPI_Device::startPing(int channel)
{
    QList<QByteArray> frame;
    if (channel == 0) {
        frame << m_commands.at(PingCh1);
    } else if (channel == 1) {
        frame << m_commands.at(PingCh2);
    } else {
        frame << m_commands.at(PingCh1) << m_commands.at(PingCh2);
    }
    // An acknowledgement comes one word after its command, and the filler makes room for the last
    // one. With both channels the frame has three words, and words 1 and 2 must be Ack.
    frame << m_commands.at(Filler);

    if (!exchange(frame))
        return false;
    for (int i = 1; i < frame.size(); ++i) {
        if (frame.at(i) != m_replies.at(Ack))
            return false;
    }
    return true;
}

bool TQ517_SPI_Device::setParameters(int channel, int frequency, int pulseWidth, int outputPower, int gain,
                                     int startingPosition, int numberOfPoints, int samplingResolution,
                                     int ultrasonicSpeed, int capacitor)
{
    // Stored whatever the outcome: they set the length of the next reads.
    if (channel == 0) {
        m_pointsCh1 = numberOfPoints;
        m_startCh1 = startingPosition;
    } else {
        m_pointsCh2 = numberOfPoints;
        m_startCh2 = startingPosition;
    }

    QList<QByteArray> frame;
    frame << m_commands.at(channel == 0 ? ParamsCh1 : ParamsCh2);
    for (int value : {frequency, pulseWidth, outputPower, gain, startingPosition, numberOfPoints, samplingResolution,
                      ultrasonicSpeed, capacitor})
        frame << valueWord(value);
    frame << m_commands.at(Filler);

    const bool exchanged = exchange(frame);
    bool result = exchanged;
    // The frame has 11 words: command, nine values and filler. Words 1 to 10 must all be Ack. The
    // loop does not stop at the first bad word, so a failed exchange logs ten messages.
    for (int i = 1; i < frame.size(); ++i) {
        if (!exchanged || frame.at(i) != m_replies.at(Ack)) {
            qDebug().noquote()
                << QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX Set params Error:  ");
            result = false;
        }
    }
    return result;
}

// Frame layout: command in word 0, start marker in word 1, data from word 2, end marker last. For
// 5 data words the frame has 8 words, the data lies in words 2 to 6 and 10 bytes are returned.
QByteArray TQ517_SPI_Device::readBlock(Command command, int words, Reply start, Reply end, bool logInvalid,
                                       bool *ok)
{
    // setParameters stores the number of points unchecked; a negative one counts as 0 and gives an
    // empty result.
    const int count = qMax(0, words);
    QList<QByteArray> frame;
    frame.reserve(count + 3);
    frame << m_commands.at(command);
    for (int i = 0; i < count + 2; ++i)
        frame << m_commands.at(Filler);

    // The exchange may alter the list, so its size is tested before any word is accessed.
    const bool valid = exchange(frame) && frame.size() == count + 3 && frame.at(1) == m_replies.at(start)
        && frame.last() == m_replies.at(end);
    if (ok)
        *ok = valid;

    QByteArray data;
    if (!valid) {
        if (logInvalid)
            qDebug().noquote() << QStringLiteral("Data set to 0!");
        // Never an empty read: the caller always gets the full length.
        data.fill('\0', 2 * count);
        return data;
    }
    data.reserve(2 * count);
    for (int i = 2; i < count + 2; ++i) {
        // A word the exchange left short or long still fills exactly its two bytes.
        const QByteArray &received = frame.at(i);
        data.append(received.left(2));
        if (received.size() < 2)
            data.append(2 - received.size(), '\0');
    }
    return data;
}

QByteArray TQ517_SPI_Device::readMeasurement(int channel, bool *ok)
{
    // Only 1 selects channel 2 here, while setParameters takes everything but 0 as channel 2; with
    // 0 and 1 both agree.
    if (channel == 1)
        return readBlock(ReadCh2, m_pointsCh2, MeasurementStart, MeasurementEnd, true, ok);
    return readBlock(ReadCh1, m_pointsCh1, MeasurementStart, MeasurementEnd, true, ok);
}

QByteArray TQ517_SPI_Device::readAdditionalData(bool *ok)
{
    // An invalid reply is not logged here, so ok alone tells ten zero bytes from real data.
    return readBlock(ReadAdditional, m_additionalWords, AdditionalStart, AdditionalEnd, false, ok);
}

bool TQ517_SPI_Device::resetTransceiver()
{
    QList<QByteArray> frame{m_commands.at(Reset), m_commands.at(Filler)};
    exchange(frame);
    // The Ack word alone decides. If a failed exchange leaves the frame untouched, word 1 is still
    // the filler and the result is false.
    return frame.size() > 1 && frame.at(1) == m_replies.at(Ack);
}
