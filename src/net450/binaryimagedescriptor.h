#pragma once

#include <QByteArray>
#include <QString>

// The descriptor at the start of the first datagram's payload of a binary
// image: its own length, the image length, the data type and the image's
// information text, both texts with their terminating zero byte.
class BinaryImageDescriptor
{
public:
    static constexpr int AcknowledgementPort = 60021;
    // The fixed fields around the two texts.
    static constexpr int FixedSize = 15;

    void build(int file_length, const QString &information, const QString &data_type,
               int status_of_acquisition);
    // The descriptor bytes exactly, as taken from the first datagram.
    void parse(const QByteArray &descriptor);
    // Why the descriptor at the start of a first datagram's payload cannot be
    // read whole: its fixed fields and data type, or the length it announces,
    // reach past the payload. Empty when it can.
    static QString damageIn(const char *payload, int size);

    int getDescriptorLength() const { return m_descriptorLength; }
    int getFileLength() const { return m_fileLength; }
    QString getInformation() const { return m_information; }
    QString getDataType() const { return m_dataType; }
    int getStatusOfAcquisition() const { return m_statusOfAcquisition; }
    int getTypeLength() const { return m_typeLength; }
    int getAcknowledgementPort() const { return m_acknowledgementPort; }
    int getInformationLength() const { return m_informationLength; }
    QByteArray getDescriptorBytes() const { return m_descriptorBytes; }

private:
    int m_descriptorLength = 0;
    int m_fileLength = 0;
    QString m_information;
    QString m_dataType;
    int m_statusOfAcquisition = 0;
    int m_typeLength = 0;
    int m_acknowledgementPort = 0;
    int m_informationLength = 0;
    QByteArray m_descriptorBytes;
};
