/*
 * Cuts images to send into numbered datagrams and passes received ones to the input buffer for
 * reassembly. Sending runs from packBinaryMessageForSending through buildDatagrams to the
 * sendDatagrams signal. Each packed image uses one block identifier, which moves on only after all
 * its copies are built. Both buffers are children of the controller and are destroyed with it.
 */
#include "net450/binarytransmissioncontroller.h"

#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "net450/binarydatagramheader.h"
#include "net450/binaryimagedescriptor.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binaryoutputbuffer.h"
#include "net450/receivedtext.h"
#include "settings/listofsfisonnetwork.h"

#include <QHostAddress>
#include <QTime>

#include <random>

namespace {
const QString DataType = QStringLiteral("application/octet-stream");
}

BinaryTransmissionController::BinaryTransmissionController(const SystemInformation *identity)
    : m_identity(identity ? identity : SystemInformation::getInstance()),
      m_inputBuffer(new BinaryInputBuffer(BufferPeriod, this)),
      m_outputBuffer(new BinaryOutputBuffer(BufferPeriod, this))
{
    // The seed is the millisecond part of the clock, 0 to 999, so a restarted process usually
    // begins at another block identifier.
    std::minstd_rand generator(quint32(QTime::currentTime().msec()));
    m_blockIdentifier = quint32(generator());
    connect(m_inputBuffer, &BinaryInputBuffer::emitBinaryAckSignal, this,
            &BinaryTransmissionController::sendAck);
}

void BinaryTransmissionController::processRecievedBinaryDatagram(QByteArray datagram)
{
    m_inputBuffer->processDatagram(datagram);
}

void BinaryTransmissionController::packBinaryMessageForSending(QByteArray imageBlock,
                                                               QString informationAndStatus,
                                                               int channel)
{
    // Looked up for each image, so a change of list or pairing applies from the next image on.
    ListOfSfisOnNetwork *sfis = m_sfis ? m_sfis : ListOfSfisOnNetwork::getInstance();
    emit sendDatagrams(buildDatagrams(imageBlock, informationAndStatus, channel, sfis->sourceSfi()),
                       true);
    // The second copy has the same block identifier, count and payload; only the source SFI and
    // the interface flag differ.
    if (m_identity->productIsKvd410 && sfis->isPaired())
        emit sendDatagrams(
            buildDatagrams(imageBlock, informationAndStatus, channel, sfis->pairedSourceSfi()),
            false);
    // Moving on between the two copies would give them different identifiers. The unsigned counter
    // wraps to 0 after its highest value.
    ++m_blockIdentifier;
}

void BinaryTransmissionController::packBinaryMessageForSending(QByteArray imageBlock,
                                                               QString informationAndStatus)
{
    packBinaryMessageForSending(imageBlock, informationAndStatus, 0);
}

QByteArrayList BinaryTransmissionController::buildDatagrams(const QByteArray &image,
                                                            const QString &information,
                                                            int channel,
                                                            const QString &source_sfi) const
{
    BinaryImageDescriptor descriptor;
    descriptor.build(image.size(), information, DataType, 0);
    const QByteArray descriptorBytes = descriptor.getDescriptorBytes();
    // The descriptor takes its room from the first payload. If the limit were 1000, a descriptor
    // of 40 bytes and an image of 2500 would give image parts of 960, 1000 and 540. A descriptor
    // that fills the payload leaves 0, and the image starts in the second datagram.
    const int firstRun = qMax(0, BinaryDatagramHeader::MaxPayload - descriptorBytes.size());

    QByteArrayList payloads;
    QByteArray first = descriptorBytes;
    // qMin keeps the copy inside an image shorter than the room left. An empty image still yields
    // one datagram, holding just the descriptor.
    first.append(image.constData(), qMin(firstRun, image.size()));
    payloads.append(first);
    for (int at = firstRun; at < image.size(); at += BinaryDatagramHeader::MaxPayload)
        payloads.append(image.mid(at, BinaryDatagramHeader::MaxPayload));

    // The header carries the number of datagrams, so all payloads are cut before the first header
    // is made.
    const int count = payloads.size();
    const BinaryDatagramHeader header(int(m_blockIdentifier), count, source_sfi, channel);
    QByteArrayList datagrams;
    datagrams.reserve(count);
    // Sequence numbers start at 1, as the receiver expects, while the list starts at 0.
    for (int n = 1; n <= count; ++n)
        datagrams.append(header.headerForDatagram(n) + payloads.at(n - 1));
    return datagrams;
}

void BinaryTransmissionController::sendAck(QByteArray recievedDatagram)
{
    // Every "RrUdP" datagram of the peer comes here.
    const QString line = QStringLiteral("BinaryTransmissionController::formAckedHeader not implemented properly!");
    RateLimitedLog::instance()->report(
        line, ReceivedText::source(ReceivedText::binaryDatagramSfi(recievedDatagram), QHostAddress()),
        line);
}
