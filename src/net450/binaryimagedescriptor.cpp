/*
 * Turns the fields of a binary image's descriptor into bytes and back, with build and parse
 * sharing one fixed layout. In order it holds the total length (4 bytes), image length (4), status
 * (2), port (2), type length (1), type text, information length (2) and information text. parse
 * checks nothing itself, so bytes from the network have to pass damageIn first.
 */
#include "net450/binaryimagedescriptor.h"

#include "net450/binarydatagramheader.h"

namespace {

QString textUpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

void BinaryImageDescriptor::build(int file_length, const QString &information,
                                  const QString &data_type, int status_of_acquisition)
{
    // The zero byte is part of the text and counts in its length: the 24 characters of
    // "application/octet-stream" give a type length of 25.
    const QByteArray type = data_type.toLatin1() + '\0';
    const QByteArray info = information.toLatin1() + '\0';
    m_fileLength = file_length;
    m_information = information;
    m_dataType = data_type;
    m_statusOfAcquisition = status_of_acquisition;
    m_typeLength = type.size();
    m_informationLength = info.size();
    m_acknowledgementPort = AcknowledgementPort;
    // With a type of 25 bytes and an information text "AB" of 3, this is 15 + 25 + 3 = 43.
    m_descriptorLength = FixedSize + m_typeLength + m_informationLength;

    m_descriptorBytes.clear();
    m_descriptorBytes.reserve(m_descriptorLength);
    m_descriptorBytes += toBigEndian(m_descriptorLength, 4);
    m_descriptorBytes += toBigEndian(m_fileLength, 4);
    m_descriptorBytes += toBigEndian(m_statusOfAcquisition, 2);
    m_descriptorBytes += toBigEndian(m_acknowledgementPort, 2);
    m_descriptorBytes += toBigEndian(m_typeLength, 1);
    m_descriptorBytes += type;
    m_descriptorBytes += toBigEndian(m_informationLength, 2);
    m_descriptorBytes += info;
}

QString BinaryImageDescriptor::damageIn(const char *payload, int size)
{
    if (size < FixedSize)
        return QStringLiteral("%1 bytes, fewer than its fixed fields").arg(size);
    // The size check above guarantees that the type length at offset 12 exists.
    const QByteArray fixed(payload, FixedSize);
    const int length = fromBigEndian(fixed.mid(0, 4));
    const int typeLength = fromBigEndian(fixed.mid(12, 1));
    // A type of 25 bytes needs a length of at least 40, which also covers the information length
    // behind it.
    if (length < FixedSize + typeLength)
        return QStringLiteral("its length %1 leaves no room for a data type of %2 bytes").arg(length).arg(typeLength);
    if (length > size)
        return QStringLiteral("its length %1 reaches past the %2 bytes that came").arg(length).arg(size);
    return QString();
}

void BinaryImageDescriptor::parse(const QByteArray &descriptor)
{
    m_descriptorLength = fromBigEndian(descriptor.mid(0, 4));
    m_fileLength = fromBigEndian(descriptor.mid(4, 4));
    m_statusOfAcquisition = fromBigEndian(descriptor.mid(8, 2));
    m_acknowledgementPort = fromBigEndian(descriptor.mid(10, 2));
    m_typeLength = fromBigEndian(descriptor.mid(12, 1));
    m_dataType = textUpToZero(descriptor.mid(13, m_typeLength));
    // The type text shifts what follows: with 25 bytes, the information length is at 38 and its
    // text at 40.
    m_informationLength = fromBigEndian(descriptor.mid(13 + m_typeLength, 2));
    m_information = textUpToZero(descriptor.mid(15 + m_typeLength));
    m_descriptorBytes = descriptor;
}
