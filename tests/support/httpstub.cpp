/*
 * Answers each request by the mode in force when its headers are complete, so the test chooses
 * mode, response and extra headers before the client asks. Accepted sockets feed readRequest(),
 * which gathers bytes up to the blank line, records the request and then answers at once, parks
 * the socket, or starts a drip or a flood that later signals carry on. It all depends on a running
 * Qt event loop. Sockets stay in the list after they close, so code that walks it checks their
 * state first.
 */
#include "support/httpstub.h"

#include <QHostAddress>
#include <QTcpSocket>

HttpStub::HttpStub()
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpStub::accept);
    m_dripTimer.setInterval(20);
    connect(&m_dripTimer, &QTimer::timeout, this, &HttpStub::drip);
}

bool HttpStub::listen()
{
    // Port 0 lets the system pick a free port, which port() reports afterwards.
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
        ++m_connections;
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void HttpStub::readRequest(QTcpSocket *socket)
{
    // A request may come in several pieces; the part read so far waits in a property of its socket
    // until the blank line ends the headers.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty("request", QByteArray());
    m_lastRequest = request;
    // The second word of the request line: "GET /a HTTP/1.1" gives "/a".
    m_paths.append(QString::fromLatin1(request.split(' ').value(1)));

    if (m_mode == Mode::Stall) {
        m_stalled.append(socket);
        return;
    }
    if (m_mode == Mode::Raw) {
        socket->write(m_body);
        if (!m_rawKeepsOpen)
            socket->disconnectFromHost();
        return;
    }
    if (m_mode == Mode::Flood) {
        socket->setProperty("flooded", qint64(0));
        // Each time the system takes bytes from the socket, the queue has room again and flood()
        // tops it up.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64 bytes) {
            m_bytesFlooded += bytes;
            flood(socket);
        });
        socket->write(m_floodHead);
        // The head counts towards the total, so the filler only makes up what is left of it.
        socket->setProperty("flooded", qint64(m_floodHead.size()));
        flood(socket);
        return;
    }
    const QByteArray reason = m_status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Error");
    QByteArray headers = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason + "\r\n";
    if (m_mode != Mode::Close) {
        // In Cut mode a body of 50 bytes is announced as 1050 and the connection closes after the
        // 50.
        const qint64 announced = m_mode == Mode::Cut ? m_body.size() + 1000 : m_body.size();
        headers += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    }
    socket->write(headers + m_extraHeaders + "Connection: close\r\n\r\n");
    if (m_mode == Mode::Drip) {
        socket->setProperty("drip", m_body);
        // Dripping sockets share this list with stalled ones; drip() tells them apart by the
        // "drip" property, which a stalled socket lacks.
        m_stalled.append(socket);
        m_dripTimer.start();
        return;
    }
    socket->write(m_body);
    socket->flush();
    socket->disconnectFromHost();
}

void HttpStub::drip()
{
    for (QTcpSocket *socket : qAsConst(m_stalled)) {
        const QByteArray rest = socket->property("drip").toByteArray();
        if (rest.isEmpty() || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->write(rest.left(1));
        socket->setProperty("drip", rest.mid(1));
        ++m_bytesDripped;
        // The byte just written was the last one, so the body is complete.
        if (rest.size() == 1)
            socket->disconnectFromHost();
    }
}

void HttpStub::setFlood(const QByteArray &head, const QByteArray &filler, qint64 bytes)
{
    m_mode = Mode::Flood;
    m_floodHead = head;
    // The filler must not be empty, or the loop below would not end. A filler of 1000 bytes is
    // repeated 66 times, giving 66000.
    m_floodFiller.clear();
    // Whole fillers of about 64 KiB at a time.
    while (m_floodFiller.size() < 65536)
        m_floodFiller += filler;
    m_floodBytes = bytes;
}

void HttpStub::flood(QTcpSocket *socket)
{
    qint64 sent = socket->property("flooded").toLongLong();
    // Never more queued than a few fillers: the client sets the pace.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * m_floodFiller.size()
           && sent < m_floodBytes) {
        // The last piece is clipped so that the total is met exactly.
        const QByteArray piece = m_floodFiller.left(int(qMin<qint64>(m_floodFiller.size(), m_floodBytes - sent)));
        socket->write(piece);
        sent += piece.size();
    }
    socket->setProperty("flooded", sent);
}

void HttpStub::sendOnOpenConnections(const QByteArray &bytes)
{
    for (QTcpSocket *socket : qAsConst(m_sockets)) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write(bytes);
    }
}

int HttpStub::openConnections() const
{
    int open = 0;
    for (QTcpSocket *socket : m_sockets) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

QByteArray HttpStub::gzip(const QByteArray &bytes)
{
    // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header,
    // the deflate data and an Adler-32; gzip wraps the same deflate data.
    const QByteArray zlib = qCompress(bytes, 9).mid(4);
    // The length is given because the literal holds zero bytes, which would otherwise end it
    // early.
    QByteArray member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    // Leaves out the 2 bytes before the deflate data and the 4 after it, hence the 6.
    member += zlib.mid(2, zlib.size() - 6);
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        // CRC-32 taken bit by bit, low bit first; the mask in the loop is all ones when the low
        // bit is set and zero otherwise.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // The trailer is the CRC and then the uncompressed length, both least significant byte first.
    for (quint32 value : {crc, quint32(bytes.size())}) {
        for (int shift = 0; shift < 32; shift += 8)
            member += char((value >> shift) & 0xFFu);
    }
    return member;
}
