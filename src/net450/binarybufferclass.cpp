/*
 * Ages nothing itself: the constructor only starts the timer, and findImage walks the list in
 * order, leaving ownership of the image with the list.
 */
#include "net450/binarybufferclass.h"

#include <QTimer>

BinaryBufferClass::BinaryBufferClass(int period, QObject *parent)
    : QObject(parent),
      m_timer(new QTimer(this))
{
    m_timer->start(period);
}

BinaryBufferClass::~BinaryBufferClass() = default;

BinaryImageRecord *BinaryBufferClass::findImage(int block_identifier)
{
    for (const auto &image : m_images) {
        if (image->blockIdentifier == block_identifier)
            return image.get();
    }
    return nullptr;
}
