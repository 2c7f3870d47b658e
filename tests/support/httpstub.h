#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 standing in for the peer unit: answers
// every GET with the response chosen by the test, or stalls, or cuts the
// body short; remembers the paths asked for.
class HttpStub : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Serve, Stall, Cut };

    HttpStub();
    bool listen();
    quint16 port() const { return m_server.serverPort(); }

    void setMode(Mode mode) { m_mode = mode; }
    void setResponse(int status, const QByteArray &body);
    int requestCount() const { return m_paths.size(); }
    QStringList paths() const { return m_paths; }

private:
    void accept();
    void readRequest(QTcpSocket *socket);

    QTcpServer m_server;
    Mode m_mode = Mode::Serve;
    int m_status = 200;
    QByteArray m_body;
    QStringList m_paths;
    QList<QTcpSocket *> m_stalled;
};

Q_DECLARE_METATYPE(HttpStub::Mode)
