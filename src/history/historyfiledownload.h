#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpSocket;

// One GET of a history file on a connection of its own, read as strict
// HTTP/1.1 within fixed bounds whatever the server sends: the answer headers,
// each chunk-size line with its extensions and the trailers within
// MaxFramingBytes each, the body within the cap, identity encoding only.
// Interim answers (1xx) are skipped, their headers counted with the final
// ones. Whenever it ends, for any reason, the connection is closed at once and
// nothing more is read from it.
class HistoryFileDownload : public QObject
{
    Q_OBJECT

public:
    // A working server needs a few hundred bytes for any of them.
    static constexpr int MaxFramingBytes = 32768;
    // What one read takes from the socket, and what the socket itself holds unread.
    static constexpr qint64 ReadBytes = 65536;

    HistoryFileDownload(qint64 maxBodySize, QObject *parent = nullptr);
    ~HistoryFileDownload() override;

    void start(const QHostAddress &host, quint16 port, const QString &path);
    // Ends the download as failed with this reason: finished follows at once.
    void giveUp(const QString &reason);

    bool isRunning() const { return m_stage != Stage::Done; }
    bool isConnected() const { return m_stage != Stage::Connecting; }
    // The final answer's headers have come whole.
    bool headersWhole() const { return m_headersWhole; }
    int interimAnswers() const { return m_interimAnswers; }
    int lastInterimStatus() const { return m_lastInterimStatus; }
    qint64 bodySize() const { return m_body.size(); }
    QByteArray takeBody();
    // Empty when the body came whole by the answer's own framing.
    QString failure() const { return m_failure; }

signals:
    // Bytes of the body or its framing arrived.
    void progress();
    void finished();

private:
    enum class Stage { Connecting, Head, Body, ChunkLine, ChunkData, ChunkEnd, Trailers, Done };
    enum class Line { Whole, Partial, TooLong };

    void sendRequest();
    void readAvailable();
    void connectionEnded();
    void consume(const char *data, qint64 size);
    Line collectLine(const char *&p, const char *end, qint64 room);
    void headLine();
    void headersEnded();
    QString headerFailure() const;
    void chunkLine();
    void succeed();
    void finish(const QString &failure);
    void closeConnection();

    qint64 m_maxBodySize;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_request;
    Stage m_stage = Stage::Connecting;
    QByteArray m_line;
    // What the last whole line took, its line end included.
    qint64 m_lineBytes = 0;
    qint64 m_headBytes = 0;
    qint64 m_trailerBytes = 0;
    int m_status = 0;
    int m_interimAnswers = 0;
    int m_lastInterimStatus = 0;
    bool m_headersWhole = false;
    // The fields that frame or encode the body, repeated ones joined by ", ".
    QByteArray m_contentLength;
    QByteArray m_transferEncoding;
    QByteArray m_contentEncoding;
    // The field a folded line goes on, when it is one of those.
    QByteArray *m_lastField = nullptr;
    // -1 while the end of the connection ends the body.
    qint64 m_length = -1;
    qint64 m_chunkLeft = 0;
    QByteArray m_body;
    QString m_failure;
};
