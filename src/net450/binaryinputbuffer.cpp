/*
 * Puts received datagrams back together into images. processDatagram checks a datagram, finds or
 * creates the record of its block identifier and stores the datagram if it is the next in
 * sequence; settle then joins the payloads of a complete image and emits them. The records are
 * owned by m_images, while m_byBlock, m_open and m_openBySource hold iterators or pointers into
 * it. These four have to change together, so records are added in findOrCreate and removed through
 * eraseImage. Timer ticks remove complete images and age the others.
 */
#include "net450/binaryinputbuffer.h"

#include "app/ratelimitedlog.h"
#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "net450/binaryoverudperrortype.h"
#include "net450/errorlogger.h"
#include "net450/receivedtext.h"
#include "settings/listofsfisonnetwork.h"

#include <QHostAddress>
#include <QTimer>

#include <iterator>

namespace {

QString textUpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

// Only datagrams from the paired unit get here; its SFI field names it.
QString sourceOf(const QByteArray &datagram)
{
    return ReceivedText::source(ReceivedText::binaryDatagramSfi(datagram), QHostAddress());
}

void logToInputErrors(BinaryOverUdpErrorType code, const QByteArray &datagram)
{
    ErrorLogger::getInstance()->logBinaryOverUdpError(code, sourceOf(datagram));
    // The error is counted above even when there is no communications logging to write it to a
    // file.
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
    // A record created here belongs to the empty source and counts against that source's limit.
    return findOrCreate(block_identifier, QString());
}

BinaryImageRecord *BinaryInputBuffer::findOrCreate(int block_identifier, const QString &source)
{
    // The block identifier alone is the key: for a known block the given source is not looked at.
    const auto found = m_byBlock.find(block_identifier);
    if (found != m_byBlock.end())
        return found->second->get();

    // A sender that starts images without end must not hold unbounded memory;
    // its oldest goes as its time-out would take it, the others' stay.
    const auto order = m_openBySource.find(source);
    // A limit of 0 or less turns the check off. With 1000, the source's 1001st open image pushes
    // out its first.
    if (order != m_openBySource.end() && m_maxOpenImagesPerSource > 0
        && int(order->second.size()) >= m_maxOpenImagesPerSource) {
        // The iterator is passed by value, so it outlives the list node that closeImage removes.
        // If that empties the source's list, the map entry goes too and order is no longer valid,
        // which is why the list is looked up afresh below.
        eraseImage(order->second.front());
        reportMissing(source);
    }

    m_images.push_back(std::make_unique<BinaryImageRecord>());
    // Iterators of a std::list stay valid while other elements come and go, so the indexes can
    // keep them.
    const ImageIterator image = std::prev(m_images.end());
    (*image)->blockIdentifier = block_identifier;
    m_byBlock.emplace(block_identifier, image);
    std::list<ImageIterator> &sourceImages = m_openBySource[source];
    sourceImages.push_back(image);
    m_open.emplace(image->get(), OpenImage{source, std::prev(sourceImages.end())});
    return image->get();
}

void BinaryInputBuffer::closeImage(const BinaryImageRecord *record)
{
    const auto open = m_open.find(record);
    // Normal for a complete image: it was closed when its last datagram came, and eraseImage
    // closes it again.
    if (open == m_open.end())
        return;
    const auto order = m_openBySource.find(open->second.source);
    if (order != m_openBySource.end()) {
        // The stored position removes the entry without a search through the source's images.
        order->second.erase(open->second.sourcePosition);
        if (order->second.empty())
            m_openBySource.erase(order);
    }
    m_open.erase(open);
}

void BinaryInputBuffer::eraseImage(ImageIterator image)
{
    // This has to come before m_images.erase, which frees the record whose address is the key in
    // m_open.
    closeImage(image->get());
    const auto keyed = m_byBlock.find((*image)->blockIdentifier);
    if (keyed != m_byBlock.end() && keyed->second == image)
        m_byBlock.erase(keyed);
    m_images.erase(image);
}

void BinaryInputBuffer::reportMissing(const QString &source)
{
    ErrorLogger::getInstance()->logBinaryOverUdpError(BinaryDatagramMissingError, source);
    RateLimitedLog::instance()->report(QStringLiteral("Missing datagram error!"), source,
                                       QStringLiteral("Missing datagram error!"));
}

void BinaryInputBuffer::processDatagram(const QByteArray &datagram)
{
    const BinaryDatagramHeader header = BinaryDatagramHeader::parse(datagram);
    // A header cut short reads as zeros where it ends: it is damage, not numbers.
    if (header.isInvalid() || datagram.size() < BinaryDatagramHeader::Size) {
        logToInputErrors(BinaryHeaderError, datagram);
        RateLimitedLog::instance()->report(
            QStringLiteral("Wrong HEADER of binary datagram"), sourceOf(datagram),
            QStringLiteral("Wrong HEADER of binary datagram: ") + ReceivedText::excerpt(datagram));
        return;
    }
    // Other types and senders that are not connected are dropped without counting an error.
    if (header.getType() != 1
        || !ListOfSfisOnNetwork::getInstance()->connectedSfis().contains(header.getSourceSfi()))
        return;

    const int sequence = BinaryDatagramHeader::sequenceNumber(datagram);
    // The descriptor travels in datagram 1 only, so later ones have nothing to check here.
    if (sequence == 1) {
        // Taken as it came, a cut descriptor would make an image of length 0 or a wrong one.
        const QString damage = BinaryImageDescriptor::damageIn(datagram.constData() + BinaryDatagramHeader::Size,
                                                               datagram.size() - BinaryDatagramHeader::Size);
        if (!damage.isEmpty()) {
            logToInputErrors(BinaryImageSizeError, datagram);
            RateLimitedLog::instance()->report(QStringLiteral("Damaged binary image descriptor"), sourceOf(datagram),
                                               QStringLiteral("Damaged binary image descriptor: ") + damage);
            return;
        }
    }
    // Emitted before the sequence is looked at, so repeated and out-of-order datagrams are
    // signalled too.
    if (header.getToken() == QLatin1String("RrUdP"))
        emit emitBinaryAckSignal(datagram);

    // A datagram 3 of an unknown block creates a record as well; it stores nothing, but the record
    // ages and can time out as missing.
    BinaryImageRecord *record = findOrCreate(header.getBlockIdentifier(), header.getSourceSfi());
    // With 2 stored, only number 3 is taken; a repeated 2 or an early 4 is ignored. The list is
    // therefore in order and needs no sorting.
    if (sequence == record->storedCount + 1) {
        storeDatagram(*record, datagram);
        // Completion frees the source's place at once, but the record stays findable until the
        // next tick, so that a late repeat meets the settled flag and not a new record.
        if (record->isComplete())
            closeImage(record);
    }
    if (record->isComplete() && !record->settled)
        settle(*record, datagram);
}

void BinaryInputBuffer::storeDatagram(BinaryImageRecord &record, const QByteArray &datagram)
{
    if (record.storedCount == 0) {
        record.header = BinaryDatagramHeader::parse(datagram);
        const int descriptorLength
            = fromBigEndian(datagram.mid(BinaryDatagramHeader::Size, 4));
        // QByteArray::mid takes a length of -1 as "up to the end", so negative lengths are raised
        // to 0.
        record.descriptor.parse(datagram.mid(BinaryDatagramHeader::Size, qMax(0, descriptorLength)));
        record.blockIdentifier = record.header.getBlockIdentifier();
        // An announced maximum of 0 is read as 1, which completes the image with this datagram.
        record.expectedCount = qMax(1, record.header.getMaximumSequenceNumber());
        record.datagrams = QByteArrayList{datagram};
    } else {
        record.datagrams.append(datagram);
    }
    ++record.storedCount;
}

void BinaryInputBuffer::settle(BinaryImageRecord &record, const QByteArray &datagram)
{
    // Set before the signal below, so a datagram processed from inside a connected slot cannot
    // deliver the image twice.
    record.settled = true;
    // The descriptor length comes off the wire and may lie far past the
    // datagram: offsets are taken in 64 bits so that they cannot wrap.
    const qint64 descriptorLength = record.descriptor.getDescriptorLength();
    // With a descriptor of 43 bytes, image data starts at 38 + 43 = 81 in the first datagram and
    // at 38 in the others.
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
        // A datagram without image data adds nothing; without this test the count passed to append
        // could be negative.
        if (from < stored.size())
            image.append(stored.constData() + from, int(stored.size() - from));
    }

    if (image.size() == record.descriptor.getFileLength()) {
        // A channel byte of 1 is handed on as channel 0.
        emit useBinaryMessage(image, record.descriptor.getInformation(),
                              BinaryDatagramHeader::channelByte(record.datagrams.first()) - 1,
                              sourceOf(record.datagrams.first()));
        return;
    }
    logToInputErrors(BinaryImageSizeError, datagram);
    RateLimitedLog::instance()->report(QStringLiteral("Wrong size of binary image"), sourceOf(datagram),
                                       QStringLiteral("Wrong size of binary image: ")
                                           + QString::number(image.size()) + QStringLiteral(" != ")
                                           + QString::number(record.descriptor.getFileLength()));
}

void BinaryInputBuffer::imageTimeout()
{
    QStringList missing;
    for (auto image = m_images.begin(); image != m_images.end();) {
        BinaryImageRecord &record = **image;
        // A complete image goes at the first tick after completion, without ageing. Age runs from
        // the record's creation and storing does not reset it: four ticks bring it to 4, the next
        // to 5, which is over the limit even if datagrams are still arriving.
        if (record.isComplete() || ++record.age > MaxIncompleteTicks) {
            if (!record.isComplete()) {
                // The source has to be read before eraseImage removes the entry. A source that
                // lost two images is listed, and counted, twice.
                const auto open = m_open.find(&record);
                missing.append(open == m_open.end() ? QString() : open->second.source);
            }
            // Erasing invalidates image, so its successor is taken first.
            const auto next = std::next(image);
            eraseImage(image);
            image = next;
        } else {
            ++image;
        }
    }
    for (const QString &source : qAsConst(missing))
        reportMissing(source);
}
