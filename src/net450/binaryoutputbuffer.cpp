/*
 * Each timer tick removes the images whose acknowledgement flags are all set and ages the rest.
 */
#include "net450/binaryoutputbuffer.h"

#include <QTimer>

#include <algorithm>

BinaryOutputBuffer::BinaryOutputBuffer(int period, QObject *parent)
    : BinaryBufferClass(period, parent)
{
    connect(m_timer, &QTimer::timeout, this, &BinaryOutputBuffer::imageTimedOut);
}

void BinaryOutputBuffer::imageTimedOut()
{
    m_images.remove_if([](const std::unique_ptr<BinaryImageRecord> &record) {
        const QList<bool> &flags = record->acknowledgementFlags;
        // std::all_of is true for an empty list, so a record without flags goes too.
        if (std::all_of(flags.begin(), flags.end(), [](bool acknowledged) { return acknowledged; }))
            return true;
        ++record->age;
        return false;
    });
}
