#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 standing in for the peer unit: answers
// every GET with the response chosen by the test, or stalls, or cuts the
// body short, or ends it by closing without a length, or drips it, or sends
// bytes written out by the test, or floods; remembers the requests and
// counts the connections.
class HttpStub : public QObject
{
    Q_OBJECT

public:
    // Cut: announces 1000 bytes more than it sends. Close: no Content-Length,
    // the end of the body is the end of the connection (as HTTP/1.0).
    // Drip: the headers, then one byte of the body every drip period.
    // Raw: the body is the whole answer, status line and headers included;
    // the connection stays open after it (see setRawKeepsOpen).
    // Flood: see setFlood.
    enum class Mode { Serve, Stall, Cut, Close, Drip, Raw, Flood };

    HttpStub();
    bool listen();
    quint16 port() const { return m_server.serverPort(); }

    void setMode(Mode mode) { m_mode = mode; }
    void setResponse(int status, const QByteArray &body);
    // Header lines sent besides the usual ones, each ending in CR LF
    // ("Content-Encoding: gzip\r\n").
    void setExtraHeaders(const QByteArray &lines) { m_extraHeaders = lines; }
    void setDripPeriod(int ms) { m_dripTimer.setInterval(ms); }
    // Raw answers close the connection after them unless told otherwise.
    void setRawKeepsOpen(bool keepOpen) { m_rawKeepsOpen = keepOpen; }
    // Head, then filler over and over until bytes in all are sent or the
    // client closes, each time the client has taken what was sent.
    void setFlood(const QByteArray &head, const QByteArray &filler, qint64 bytes);
    // Bytes the flood handed to the connection, on all connections.
    qint64 bytesFlooded() const { return m_bytesFlooded; }
    int connectionCount() const { return m_connections; }
    // Writes these bytes on every connection still open, as the rest of an answer.
    void sendOnOpenConnections(const QByteArray &bytes);
    // Connections not yet closed by either side.
    int openConnections() const;
    int requestCount() const { return m_paths.size(); }
    QStringList paths() const { return m_paths; }
    // The last request as it came, headers included.
    QByteArray lastRequest() const { return m_lastRequest; }
    // Body bytes dripped so far, on all connections.
    int bytesDripped() const { return m_bytesDripped; }

    // The gzip member (RFC 1952) holding these bytes.
    static QByteArray gzip(const QByteArray &bytes);

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void drip();
    void flood(QTcpSocket *socket);

    QTcpServer m_server;
    Mode m_mode = Mode::Serve;
    int m_status = 200;
    QByteArray m_body;
    QStringList m_paths;
    QByteArray m_extraHeaders;
    QByteArray m_lastRequest;
    QList<QTcpSocket *> m_stalled;
    QTimer m_dripTimer;
    int m_bytesDripped = 0;
    bool m_rawKeepsOpen = false;
    QByteArray m_floodHead;
    QByteArray m_floodFiller;
    qint64 m_floodBytes = 0;
    qint64 m_bytesFlooded = 0;
    int m_connections = 0;
    QList<QTcpSocket *> m_sockets;
};

Q_DECLARE_METATYPE(HttpStub::Mode)
