#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

// One recorded stream under "sim_data/": binary echo-column triples, single
// text chunks or text lists, flushed once a tick while recording and played
// back one unit a tick.
class SimulationDataFile : public QObject
{
    Q_OBJECT
public:
    SimulationDataFile(const QString &name, bool binary, bool textList, int tag, QObject *parent = nullptr);
    ~SimulationDataFile() override;

    static QString folder() { return QStringLiteral("sim_data/"); }
    static QString endOfFlushMarker() { return QString(13, QLatin1Char('+')); }
    static QString chunkSeparator() { return QString(72, QLatin1Char('#')); }
    static QString listItemSeparator() { return QStringLiteral("~"); }

    void flush();
    void setReading(bool reading);
    void setActive(bool active) { m_active = active; }
    bool isReading() const { return m_reading; }
    bool isActive() const { return m_active; }
    bool isBinary() const { return m_binary; }
    bool isTextList() const { return m_textList; }
    int tag() const { return m_tag; }
    QString fileName() const { return m_name; }

public slots:
    void writeTextChunk(QString data);
    void writeTextList(QList<QString> data);
    void writeBinaryChunk(QByteArray data, QString info, int channel);
    void readData();

signals:
    void textChunkData(QString data);
    void textListData(QList<QString> data);
    void binaryData(QByteArray data, QString info, int channel);
    void endOfFileReached();

private:
    void flushText();
    void flushBinary();
    void readBinaryRecord();
    void readTextBlock();
    QString readTextChunk(bool blockRead);
    bool openForAppend();
    void noteEndOfFile();
    void closeAndAnnounceEnd();

    QString m_name;
    bool m_binary;
    bool m_textList;
    int m_tag;
    bool m_active = true;
    bool m_reading = true;
    QFile *m_file;
    qint64 m_readPosition = 0;
    QString m_textBuffer;
    QByteArray m_binaryBuffer;
    // Set when a read met the end of the file; the signal goes out once the
    // file is closed, because its receivers may reset every file.
    bool m_endPending = false;
};
