#pragma once

#include "net450/binarybufferclass.h"

#include <QByteArray>
#include <QString>

#include <list>
#include <unordered_map>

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

    // Incomplete images one source may hold; a new one beyond drops its oldest.
    int getMaxOpenImagesPerSource() const { return m_maxOpenImagesPerSource; }
    void setMaxOpenImagesPerSource(int images) { m_maxOpenImagesPerSource = images; }

signals:
    void emitBinaryAckSignal(QByteArray datagramHeader);
    // source names the sender in lines about the image.
    void useBinaryMessage(QByteArray measurement, QString info, int channel, QString source);

private slots:
    void imageTimeout();

private:
    using ImageIterator = std::list<std::unique_ptr<BinaryImageRecord>>::iterator;
    struct OpenImage
    {
        QString source;
        std::list<ImageIterator>::iterator sourcePosition;
    };

    BinaryImageRecord *findOrCreate(int block_identifier, const QString &source);
    void storeDatagram(BinaryImageRecord &record, const QByteArray &datagram);
    void settle(BinaryImageRecord &record, const QByteArray &datagram);
    // Takes the image out of the count of its source's incomplete images.
    void closeImage(const BinaryImageRecord *record);
    void eraseImage(ImageIterator image);
    static void reportMissing(const QString &source);

    int m_maxOpenImagesPerSource = 1000;
    // Indexes beside m_images, so that one datagram costs the same however
    // many images are in transfer.
    std::unordered_map<int, ImageIterator> m_byBlock;
    std::unordered_map<const BinaryImageRecord *, OpenImage> m_open;
    // Each source's incomplete images, oldest first.
    std::unordered_map<QString, std::list<ImageIterator>> m_openBySource;
};
