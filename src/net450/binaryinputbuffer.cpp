#include "net450/binaryinputbuffer.h"

#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "net450/binaryoverudperrortype.h"
#include "net450/errorlogger.h"
#include "settings/listofsfisonnetwork.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace {

QString textUpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

void logToInputErrors(BinaryOverUdpErrorType code, const QByteArray &datagram)
{
    ErrorLogger::getInstance()->logBinaryOverUdpError(code);
    if (CommunicationsLogging *logging = CommunicationsLogging::getInstance())
        logging->getInputErrorLogger()->logUdpDatagramErrorToFile(code, textUpToZero(datagram));
}

} // namespace

BinaryInputBuffer::BinaryInputBuffer(int period, QObject *parent)
    : BinaryBufferClass(period, parent)
{
    connect(m_timer, &QTimer::timeout, this, &BinaryInputBuffer::imageTimeout);
}

BinaryImageRecord *BinaryInputBuffer::findImage(int block_identifier)
{
    if (BinaryImageRecord *found = BinaryBufferClass::findImage(block_identifier))
        return found;
    m_images.push_back(std::make_unique<BinaryImageRecord>());
    m_images.back()->blockIdentifier = block_identifier;
    return m_images.back().get();
}

void BinaryInputBuffer::processDatagram(const QByteArray &datagram)
{
    const BinaryDatagramHeader header = BinaryDatagramHeader::parse(datagram);
    if (header.isInvalid()) {
        logToInputErrors(BinaryHeaderError, datagram);
        qDebug().noquote() << QStringLiteral("Wrong HEADER of binary datagram: ")
                                  + textUpToZero(datagram);
        return;
    }
    if (header.getType() != 1
        || !ListOfSfisOnNetwork::getInstance()->connectedSfis().contains(header.getSourceSfi()))
        return;

    const int sequence = BinaryDatagramHeader::sequenceNumber(datagram);
    if (header.getToken() == QLatin1String("RrUdP"))
        emit emitBinaryAckSignal(datagram);

    BinaryImageRecord *record = findImage(header.getBlockIdentifier());
    if (sequence == record->storedCount + 1)
        storeDatagram(*record, datagram);
    if (record->isComplete() && !record->settled)
        settle(*record, datagram);
}

void BinaryInputBuffer::storeDatagram(BinaryImageRecord &record, const QByteArray &datagram)
{
    if (record.storedCount == 0) {
        record.header = BinaryDatagramHeader::parse(datagram);
        const int descriptorLength
            = fromBigEndian(datagram.mid(BinaryDatagramHeader::Size, 4));
        record.descriptor.parse(datagram.mid(BinaryDatagramHeader::Size, qMax(0, descriptorLength)));
        record.blockIdentifier = record.header.getBlockIdentifier();
        record.expectedCount = qMax(1, record.header.getMaximumSequenceNumber());
        record.datagrams = QByteArrayList{datagram};
    } else {
        record.datagrams.append(datagram);
    }
    ++record.storedCount;
}

void BinaryInputBuffer::settle(BinaryImageRecord &record, const QByteArray &datagram)
{
    record.settled = true;
    // The descriptor length comes off the wire and may lie far past the
    // datagram: offsets are taken in 64 bits so that they cannot wrap.
    const qint64 descriptorLength = record.descriptor.getDescriptorLength();
    const auto payloadStart = [descriptorLength](int index) {
        return qint64(BinaryDatagramHeader::Size) + (index == 0 ? descriptorLength : 0);
    };
    int length = 0;
    for (int i = 0; i < record.datagrams.size(); ++i)
        length += int(qMax<qint64>(0, record.datagrams.at(i).size() - payloadStart(i)));
    QByteArray image;
    image.reserve(length);
    for (int i = 0; i < record.datagrams.size(); ++i) {
        const QByteArray &stored = record.datagrams.at(i);
        const qint64 from = payloadStart(i);
        if (from < stored.size())
            image.append(stored.constData() + from, int(stored.size() - from));
    }

    if (image.size() == record.descriptor.getFileLength()) {
        emit useBinaryMessage(image, record.descriptor.getInformation(),
                              BinaryDatagramHeader::channelByte(record.datagrams.first()) - 1);
        return;
    }
    logToInputErrors(BinaryImageSizeError, datagram);
    qDebug().noquote() << QStringLiteral("Wrong size of binary image: ") + QString::number(image.size())
                              + QStringLiteral(" != ") + QString::number(record.descriptor.getFileLength());
}

void BinaryInputBuffer::imageTimeout()
{
    int missing = 0;
    m_images.erase(std::remove_if(m_images.begin(), m_images.end(),
                                  [&missing](const std::unique_ptr<BinaryImageRecord> &record) {
                                      if (record->isComplete())
                                          return true;
                                      if (++record->age <= MaxIncompleteTicks)
                                          return false;
                                      ++missing;
                                      return true;
                                  }),
                   m_images.end());
    for (int i = 0; i < missing; ++i) {
        ErrorLogger::getInstance()->logBinaryOverUdpError(BinaryDatagramMissingError);
        qDebug() << "Missing datagram error!";
    }
}
