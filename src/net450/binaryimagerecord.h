#pragma once

#include "net450/binarydatagramheader.h"
#include "net450/binaryimagedescriptor.h"

#include <QByteArrayList>
#include <QList>

// One binary image in transfer: its header fields, its descriptor and the
// datagrams stored so far, each with its 38-byte header.
struct BinaryImageRecord
{
    BinaryDatagramHeader header;
    BinaryImageDescriptor descriptor;
    QByteArrayList datagrams;
    int blockIdentifier = 0;
    int storedCount = 0;
    int expectedCount = 0;
    QList<bool> acknowledgementFlags{false};
    int age = 0;
    // Handed on, or counted as of the wrong size: a repeated datagram of the
    // complete image must not deliver it again.
    bool settled = false;

    bool isComplete() const { return storedCount > 0 && storedCount == expectedCount; }
};
