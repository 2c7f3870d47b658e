/*
 * Collects simulation data in memory, appends it to one file on flush, and plays that file back a
 * piece per readData call. m_readPosition carries the place from one call to the next, as the file
 * is closed in between; at the end it returns to 0, so that playback starts over. New chunks are
 * ignored while reading. A read closes the file and announces the end before it emits its data, so
 * endOfFileReached comes before the last piece.
 */
#include "simulationdatafile.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QTextStream>

namespace {
const QString crLf = QStringLiteral("\r\n");
}

SimulationDataFile::SimulationDataFile(const QString &name, bool binary, bool textList, int tag, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_binary(binary)
    , m_textList(textList)
    , m_tag(tag)
    , m_file(new QFile(folder() + name))
{
}

SimulationDataFile::~SimulationDataFile()
{
    delete m_file;
}

void SimulationDataFile::writeTextChunk(QString data)
{
    qDebug().noquote() << "Writing: " << data;
    if (!m_active || m_reading)
        return;
    m_textBuffer += data + crLf + chunkSeparator() + crLf;
}

void SimulationDataFile::writeTextList(QList<QString> data)
{
    if (data.isEmpty())
        return;
    writeTextChunk(QStringList(data).join(listItemSeparator()));
}

void SimulationDataFile::writeBinaryChunk(QByteArray data, QString info, int channel)
{
    if (!m_active || m_reading)
        return;
    QDataStream stream(&m_binaryBuffer, QIODevice::Append);
    // The channel is given a fixed 32-bit type because readBinaryRecord takes the same three
    // values back in this order.
    stream << data << info << qint32(channel);
}

void SimulationDataFile::flush()
{
    if (m_binary)
        flushBinary();
    else
        flushText();
}

bool SimulationDataFile::openForAppend()
{
    QDir().mkpath(folder());
    if (m_file->isOpen())
        m_file->close();
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Append)) {
        qDebug() << "Problem opening file for writing!!";
        return false;
    }
    return true;
}

void SimulationDataFile::flushText()
{
    if (m_textBuffer.isEmpty())
        return;
    if (openForAppend()) {
        QTextStream stream(m_file);
        stream.setCodec("UTF-8");
        // For one chunk A the file gets four lines: A, the separator, an empty one and the end
        // marker.
        stream << m_textBuffer << crLf << endOfFlushMarker() << crLf;
        stream.flush();
        m_file->close();
    }
    m_textBuffer.clear();
}

void SimulationDataFile::flushBinary()
{
    if (m_binaryBuffer.isEmpty())
        return;
    if (openForAppend()) {
        qDebug().noquote() << "Binary buffer size (write): " << m_binaryBuffer.size();
        QDataStream stream(m_file);
        // The stream writes a 32-bit length before the bytes, so a 40-byte buffer takes 44 bytes
        // in the file; readBinaryRecord reads that length itself.
        stream << m_binaryBuffer;
        m_file->flush();
        m_file->close();
    }
    m_binaryBuffer.clear();
}

void SimulationDataFile::readData()
{
    if (!m_reading || !m_active)
        return;
    if (m_binary) {
        readBinaryRecord();
    } else if (m_textList) {
        const QString chunk = readTextChunk(false);
        // Taken before closeAndAnnounceEnd clears it. The last call may find only the empty line
        // and the marker after the last chunk, and then no list is emitted.
        const bool ended = m_endPending;
        closeAndAnnounceEnd();
        if (chunk.isEmpty() && ended)
            return;
        emit textListData(chunk.split(listItemSeparator(), Qt::KeepEmptyParts));
    } else {
        readTextBlock();
    }
}

void SimulationDataFile::noteEndOfFile()
{
    m_readPosition = 0;
    m_endPending = true;
}

void SimulationDataFile::closeAndAnnounceEnd()
{
    if (m_file->isOpen())
        m_file->close();
    if (m_endPending) {
        // Cleared before the signal, so that a slot which reads again does not meet the old flag.
        m_endPending = false;
        emit endOfFileReached();
    }
}

void SimulationDataFile::readBinaryRecord()
{
    if (!m_file->open(QIODevice::ReadOnly)) {
        qDebug() << "Problem opening file for reading!!";
        return;
    }
    m_file->seek(m_readPosition);
    QDataStream stream(m_file);
    quint32 length = 0;
    stream >> length;
    // A cut record gives what it holds; nothing past the file's end is read.
    QByteArray record;
    // 0xFFFFFFFF is how QDataStream writes the length of a null array. A length of 1000 with 200
    // bytes left reads 200.
    if (stream.status() == QDataStream::Ok && length != 0xFFFFFFFFu)
        record = m_file->read(qMin<qint64>(length, m_file->bytesAvailable()));
    if (m_file->atEnd())
        noteEndOfFile();
    else
        m_readPosition = m_file->pos();
    closeAndAnnounceEnd();

    QDataStream triples(record);
    while (!triples.atEnd()) {
        QByteArray data;
        QString info;
        qint32 channel = 0;
        triples >> data >> info >> channel;
        // A triple that is cut short sets the status: those before it have been emitted, and it is
        // not.
        if (triples.status() != QDataStream::Ok)
            break;
        emit binaryData(data, info, channel);
    }
}

void SimulationDataFile::readTextBlock()
{
    if (!m_file->open(QIODevice::ReadOnly)) {
        qDebug() << "Problem opening file for reading!!";
        return;
    }
    m_file->seek(m_readPosition);
    QStringList kept;
    // The end of the file ends the read, so a file without the marker (cut
    // short, or empty) cannot hold the tick for ever.
    while (!m_endPending) {
        const QString chunk = readTextChunk(true);
        if (!chunk.isEmpty())
            kept << chunk;
        if (m_endPending || m_file->atEnd())
            break;
        // Only a look ahead: if this is not the marker, the next readTextChunk seeks back to
        // m_readPosition and reads the line again.
        const QString next = QString::fromUtf8(m_file->readLine());
        if (next.contains(endOfFlushMarker()))
            break;
    }
    if (!m_endPending) {
        m_readPosition = m_file->pos();
        if (m_file->atEnd())
            noteEndOfFile();
    }
    closeAndAnnounceEnd();
    for (const QString &chunk : qAsConst(kept))
        emit textChunkData(chunk);
}

QString SimulationDataFile::readTextChunk(bool blockRead)
{
    // readTextBlock comes with the file open and needs it left so; for a list the file is opened
    // and closed here.
    const bool openedHere = !m_file->isOpen() || !m_file->isReadable();
    if (openedHere && !m_file->open(QIODevice::ReadOnly)) {
        qDebug() << "Problem opening file for reading!!";
        return QString();
    }
    m_file->seek(m_readPosition);
    QString chunk;
    if (m_file->atEnd())
        noteEndOfFile();
    while (!m_endPending) {
        const QString line = QString::fromUtf8(m_file->readLine());
        bool separatorRead = false;
        if (line.contains(endOfFlushMarker())) {
            if (blockRead) {
                // The marker is left for readTextBlock to read, which ends its block there. A list
                // read passes over it into what the next flush wrote.
                m_file->seek(m_readPosition);
                break;
            }
        } else if (line != crLf) {
            separatorRead = line.contains(chunkSeparator());
            QString rest = line;
            rest.remove(chunkSeparator());
            rest.remove(crLf);
            chunk += rest;
        }
        m_readPosition = m_file->pos();
        if (m_file->atEnd()) {
            noteEndOfFile();
            break;
        }
        if (separatorRead)
            break;
    }
    if (openedHere)
        m_file->close();
    return chunk;
}

void SimulationDataFile::setReading(bool reading)
{
    if (m_file->isOpen())
        m_file->close();
    m_readPosition = 0;
    qDebug().noquote() << "Reading changed to: " << (reading ? "true" : "false");
    m_reading = reading;
    // Leaving the reading mode deletes the file from disk, so the next flush starts a new one.
    if (!reading)
        m_file->remove();
}
