#pragma once

#include "net450/binarybufferclass.h"

#include <QByteArrayList>

// Sent binary images awaiting acknowledgement. The acknowledged transfer is
// not in use, so nothing stores images here and the tick finds it empty.
class BinaryOutputBuffer : public BinaryBufferClass
{
    Q_OBJECT

public:
    explicit BinaryOutputBuffer(int period, QObject *parent = nullptr);

signals:
    void resendSegments(QByteArrayList datagrams);

private slots:
    void imageTimedOut();
};
