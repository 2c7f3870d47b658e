#include "support/httpstub.h"

#include <QHostAddress>
#include <QTcpSocket>

HttpStub::HttpStub()
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpStub::accept);
}

bool HttpStub::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void HttpStub::setResponse(int status, const QByteArray &body)
{
    m_status = status;
    m_body = body;
}

void HttpStub::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void HttpStub::readRequest(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty("request", QByteArray());
    m_paths.append(QString::fromLatin1(request.split(' ').value(1)));

    if (m_mode == Mode::Stall) {
        m_stalled.append(socket);
        return;
    }
    const QByteArray reason = m_status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Error");
    const qint64 announced = m_mode == Mode::Cut ? m_body.size() + 1000 : m_body.size();
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason + "\r\nContent-Length: " +
                  QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n");
    socket->write(m_body);
    socket->flush();
    socket->disconnectFromHost();
}
