#pragma once

#include "net450/binaryimagerecord.h"

#include <QObject>

#include <list>
#include <memory>

class QTimer;

// Binary images in transfer, in order of creation, and the repeating timer
// that ages them.
class BinaryBufferClass : public QObject
{
    Q_OBJECT

public:
    explicit BinaryBufferClass(int period, QObject *parent = nullptr);
    ~BinaryBufferClass() override;

    // The first image with that block identifier, or null.
    virtual BinaryImageRecord *findImage(int block_identifier);

    QTimer *getTimer() const { return m_timer; }
    int imageCount() const { return int(m_images.size()); }

protected:
    // A list, so that the input buffer's indexes stay valid while others come and go.
    std::list<std::unique_ptr<BinaryImageRecord>> m_images;
    QTimer *m_timer;
};
