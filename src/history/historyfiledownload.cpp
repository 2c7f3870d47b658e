/*
 * Writes one GET as plain text to a socket and parses the answer piece by piece as it arrives.
 * Socket signals drive it: readAvailable hands slices of at most ReadBytes to consume, which acts
 * by m_stage and moves from the headers to a counted, chunked or close-ended body. Framing lines
 * gather in m_line through collectLine, so a line may be split between reads at any byte. Each
 * outcome goes through finish, which sets Stage::Done, drops the socket and emits finished;
 * failure and takeBody are meant for after that. An object serves one start, because nothing puts
 * the stage and counters back.
 */
#include "history/historyfiledownload.h"

#include "net450/receivedtext.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <cstring>
#include <utility>

namespace {

const int ExcerptBytes = 40;

// A sign, which toLongLong would accept, fails here, and so does empty text: a Content-Length that
// is present but blank is refused.
bool isDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isHexDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Two Content-Length fields of 5 become "5, 5", which isDigits later refuses, so nobody has to
// choose between repeated lengths.
void addValue(QByteArray &combined, const QByteArray &value)
{
    // Repeated fields read as one list; a field present but empty is empty, not absent.
    combined = combined.isNull() ? QByteArray("") + value : combined + ", " + value;
}

} // namespace

HistoryFileDownload::HistoryFileDownload(qint64 maxBodySize, QObject *parent)
    : QObject(parent)
    , m_maxBodySize(maxBodySize)
{
}

// Does not emit finished: an owner that deletes a running download hears of no outcome.
HistoryFileDownload::~HistoryFileDownload()
{
    closeConnection();
}

void HistoryFileDownload::start(const QHostAddress &host, quint16 port, const QString &path)
{
    QByteArray hostField = host.toString().toLatin1();
    // 80 is the default port of HTTP and is left out of the Host field; any other port is added,
    // as in "host:8080".
    if (port != 80)
        hostField += ':' + QByteArray::number(port);
    // Every try on a connection of its own: a kept one may still hold what a
    // server sent to an earlier try.
    m_request = "GET " + path.toLatin1() + " HTTP/1.1\r\nHost: " + hostField
                + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";

    m_socket = new QTcpSocket(this);
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Once this buffer is full the socket takes no more from the network, so a fast server is held
    // back instead of filling memory.
    m_socket->setReadBufferSize(ReadBytes);
    connect(m_socket, &QTcpSocket::connected, this, &HistoryFileDownload::sendRequest);
    connect(m_socket, &QTcpSocket::readyRead, this, &HistoryFileDownload::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &HistoryFileDownload::connectionEnded);
    // A close by the server is reported as an error, yet it is the regular end of a body without a
    // length, so it is judged by connectionEnded and not taken as a failure.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            connectionEnded();
        else if (m_socket)
            finish(m_socket->errorString());
    });
    m_socket->connectToHost(host, port);
}

// Does nothing after Stage::Done, so a late caller cannot replace an outcome already reported.
void HistoryFileDownload::giveUp(const QString &reason)
{
    if (isRunning())
        finish(reason);
}

// Moves the body out: a second call returns an empty array, and bodySize is 0 from then on.
QByteArray HistoryFileDownload::takeBody()
{
    return std::exchange(m_body, QByteArray());
}

void HistoryFileDownload::sendRequest()
{
    m_stage = Stage::Head;
    m_socket->write(m_request);
}

void HistoryFileDownload::readAvailable()
{
    bool arrived = false;
    // consume may end the download and set m_socket to null inside this loop, so the pointer is
    // tested again before each read.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray data = m_socket->read(ReadBytes);
        if (data.isEmpty())
            break;
        arrived = true;
        consume(data.constData(), data.size());
    }
    // Header bytes do not count: the headers are whole within the silence
    // time-out or not at all, however slowly they come.
    if (arrived && isRunning() && m_headersWhole)
        emit progress();
}

// Bytes still buffered are consumed first, since they may complete the body; judged before that, a
// whole file would count as cut. When this returns, the download is Done in every case.
void HistoryFileDownload::connectionEnded()
{
    readAvailable();
    if (!isRunning())
        return;
    switch (m_stage) {
    // Without a length the close is the end mark of the body. With one, the stage can only still
    // be Body if bytes are lacking, because consume succeeds at the last one.
    case Stage::Body:
        if (m_length < 0)
            succeed();
        else
            finish(QStringLiteral("the connection ended after %1 of %2 bytes").arg(m_body.size()).arg(m_length));
        return;
    case Stage::Trailers:
        // The last chunk came: a server that closes without the empty line
        // after it has still sent the whole file.
        if (m_line.isEmpty())
            return succeed();
        Q_FALLTHROUGH();
    case Stage::ChunkLine:
    case Stage::ChunkData:
    case Stage::ChunkEnd:
        finish(QStringLiteral("the connection ended inside the chunked file after %1 bytes").arg(m_body.size()));
        return;
    // Connecting and Head are left. m_headBytes keeps the lines of interim answers, so a close
    // right after a whole 1xx answer is reported as inside the headers.
    default:
        if (m_headBytes == 0 && m_line.isEmpty())
            finish(QStringLiteral("the connection was closed before any answer"));
        else
            finish(QStringLiteral("the connection ended inside the answer headers"));
        return;
    }
}

// Each pass takes bytes from p and may change the stage, so one slice can hold the end of the
// headers and several chunks. When a pass ends the download, the rest of the slice is dropped.
void HistoryFileDownload::consume(const char *p, qint64 size)
{
    const char *const end = p + size;
    while (p < end && isRunning()) {
        switch (m_stage) {
        case Stage::Connecting:
        case Stage::Head: {
            // The room is what earlier header lines have left: after 300 bytes, 32468 of the
            // 32768.
            const Line line = collectLine(p, end, MaxFramingBytes - m_headBytes);
            if (line == Line::TooLong)
                return finish(QStringLiteral("the answer headers are longer than %1 bytes").arg(MaxFramingBytes));
            if (line == Line::Whole)
                headLine();
            break;
        }
        case Stage::Body: {
            qint64 n = qint64(end - p);
            // Bytes past the announced length are not taken: with a length of 10 and 8 held, a
            // slice of 5 gives 2.
            if (m_length >= 0)
                n = qMin(n, m_length - m_body.size());
            else if (m_body.size() + n > m_maxBodySize)
                return finish(QStringLiteral("the file is larger than %1 bytes").arg(m_maxBodySize));
            m_body.append(p, int(n));
            p += n;
            // Cannot be true while m_length is -1; such a body ends in connectionEnded.
            if (m_body.size() == m_length)
                succeed();
            break;
        }
        case Stage::ChunkLine: {
            const Line line = collectLine(p, end, MaxFramingBytes);
            if (line == Line::TooLong)
                return finish(QStringLiteral("a chunk-size line is longer than %1 bytes").arg(MaxFramingBytes));
            if (line == Line::Whole)
                chunkLine();
            break;
        }
        case Stage::ChunkData: {
            // Needs no test against the cap, because chunkLine admitted the whole chunk before it
            // set m_chunkLeft.
            const qint64 n = qMin(qint64(end - p), m_chunkLeft);
            m_body.append(p, int(n));
            p += n;
            m_chunkLeft -= n;
            if (m_chunkLeft == 0)
                m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd: {
            // Room for a CR LF and nothing else.
            const Line line = collectLine(p, end, 2);
            // A lone CR is Partial and waits in m_line for the LF of the next read; a line with
            // any text before its end is refused.
            if (line == Line::TooLong || (line == Line::Whole && !m_line.isEmpty()))
                return finish(QStringLiteral("the chunk that ends after %1 bytes of the file is not followed by a line end")
                                  .arg(m_body.size()));
            if (line == Line::Whole)
                m_stage = Stage::ChunkLine;
            break;
        }
        case Stage::Trailers: {
            const Line line = collectLine(p, end, MaxFramingBytes - m_trailerBytes);
            if (line == Line::TooLong)
                return finish(QStringLiteral("the trailer lines are longer than %1 bytes").arg(MaxFramingBytes));
            if (line == Line::Whole) {
                if (m_line.isEmpty())
                    return succeed();
                // Trailers carry nothing this unit uses.
                m_trailerBytes += m_lineBytes;
                // collectLine appends to m_line, so without this the next trailer would join the
                // old one and the empty line that ends them would not be seen.
                m_line.clear();
            }
            break;
        }
        case Stage::Done:
            return;
        }
    }
}

// Adds the bytes up to the next LF to m_line, without the LF and a CR before
// it; a line that takes more than room bytes with its line end is not taken.
HistoryFileDownload::Line HistoryFileDownload::collectLine(const char *&p, const char *end, qint64 room)
{
    const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *stop = lineEnd ? lineEnd + 1 : end;
    // The part held from earlier reads counts too, so a line cannot outgrow its room by coming in
    // small pieces.
    if (m_line.size() + (stop - p) > room)
        return Line::TooLong;
    m_line.append(p, int(stop - p));
    p = stop;
    if (!lineEnd)
        return Line::Partial;
    // The line end is looked for in m_line, not in the new piece, as the CR may have come a read
    // earlier: "ab\r" and then "\n" give m_lineBytes 4 and the line "ab".
    m_lineBytes = m_line.size();
    m_line.chop(m_line.endsWith("\r\n") ? 2 : 1);
    return Line::Whole;
}

void HistoryFileDownload::headLine()
{
    const QByteArray line = std::exchange(m_line, QByteArray());
    m_headBytes += m_lineBytes;
    // Zero means that a status line is still awaited; accepted codes start at 100, so no answer
    // can set it.
    if (m_status == 0) {
        // "HTTP/1.1 200 OK": version, a blank, three digits, a blank and a reason.
        const QByteArray code = line.mid(9, 3);
        // The size is tested before at(8), which needs that index to exist. "HTTP/1.1 404 Not
        // Found" gives 404; "HTTP/1.1 2000" fails, as index 12 holds a digit.
        if (!line.startsWith("HTTP/1.") || line.size() < 12 || !isDigits(line.mid(7, 1)) || line.at(8) != ' '
            || !isDigits(code) || code.toInt() < 100 || (line.size() > 12 && line.at(12) != ' '))
            return finish(QStringLiteral("the answer begins with \"%1\", which is no HTTP/1.1 status line")
                              .arg(ReceivedText::excerpt(line, ExcerptBytes)));
        m_status = code.toInt();
        return;
    }
    if (line.isEmpty())
        return headersEnded();
    // A fold after a field that is not kept is dropped. One after a length of "12" that holds "34"
    // makes "12 34", which isDigits refuses.
    if (line.startsWith(' ') || line.startsWith('\t')) {
        // A folded line goes on the field before it.
        if (m_lastField)
            *m_lastField = (*m_lastField + ' ' + line.trimmed()).trimmed();
        return;
    }
    const int colon = line.indexOf(':');
    // A line without a colon gets an empty name and is refused, as is "Content-Length : 5" for the
    // blank before its colon.
    const QByteArray name = line.left(qMax(colon, 0));
    if (name.isEmpty() || name.contains(' ') || name.contains('\t'))
        return finish(QStringLiteral("the answer holds the header line \"%1\", which is no field")
                          .arg(ReceivedText::excerpt(line, ExcerptBytes)));
    // Only the fields that frame or encode the body are kept.
    const QByteArray lowerName = name.toLower();
    m_lastField = lowerName == "content-length"      ? &m_contentLength
                  : lowerName == "transfer-encoding" ? &m_transferEncoding
                  : lowerName == "content-encoding"  ? &m_contentEncoding
                                                     : nullptr;
    if (m_lastField)
        addValue(*m_lastField, line.mid(colon + 1).trimmed());
}

void HistoryFileDownload::headersEnded()
{
    // 101 announces a change of protocol, with no later HTTP answer to wait for, so it goes on to
    // headerFailure and ends as a wrong status.
    if (m_status >= 100 && m_status < 200 && m_status != 101) {
        // "Still working" answers before the real one; their bytes stay counted.
        ++m_interimAnswers;
        m_lastInterimStatus = m_status;
        // Makes headLine read the next line as a status line. The kept fields are emptied with it,
        // or a length in the interim answer would frame the final one.
        m_status = 0;
        m_contentLength = m_transferEncoding = m_contentEncoding = QByteArray();
        m_lastField = nullptr;
        return;
    }
    const QString failure = headerFailure();
    if (!failure.isEmpty())
        return finish(failure);
    m_headersWhole = true;
    if (!m_transferEncoding.isNull()) {
        m_stage = Stage::ChunkLine;
        return;
    }
    // headerFailure has checked digits and range already, so this conversion cannot overflow.
    m_length = m_contentLength.isNull() ? -1 : m_contentLength.toLongLong();
    m_stage = Stage::Body;
    // consume acts only on arriving bytes, so an empty file has to be ended here and not wait for
    // a byte that will not come.
    if (m_length == 0)
        succeed();
}

// What the headers alone tell against the body: the wrong status, an
// encoding not asked for (it would have to be inflated), a framing that is
// not one, a length over the cap.
QString HistoryFileDownload::headerFailure() const
{
    if (m_status != 200)
        return QStringLiteral("HTTP status %1").arg(m_status);
    const QByteArray &encoding = m_contentEncoding;
    if (!encoding.isEmpty() && encoding.toLower() != "identity")
        return QStringLiteral("the file came in the encoding \"%1\", which was not asked for")
            .arg(ReceivedText::excerpt(encoding, ExcerptBytes));
    const QByteArray &transferEncoding = m_transferEncoding;
    const bool chunked = transferEncoding.toLower() == "chunked";
    // isNull tells absent from empty: a Transfer-Encoding present without a value is refused,
    // while an empty Content-Encoding passes as none.
    if (!transferEncoding.isNull() && !chunked)
        return QStringLiteral("the file came in the transfer encoding \"%1\", which was not asked for")
            .arg(ReceivedText::excerpt(transferEncoding, ExcerptBytes));
    const QByteArray &lengthText = m_contentLength;
    if (lengthText.isNull())
        return QString();
    // Two framings could disagree about where the body ends.
    if (chunked)
        return QStringLiteral("the answer announces both chunks and a length");
    if (!isDigits(lengthText))
        return QStringLiteral("the length the answer announces, \"%1\", is not one number of bytes")
            .arg(ReceivedText::excerpt(lengthText, ExcerptBytes));
    bool fits = false;
    const qint64 length = lengthText.toLongLong(&fits);
    if (!fits || length > m_maxBodySize)
        return QStringLiteral("the file is announced as %1 bytes, larger than %2 bytes")
            .arg(ReceivedText::excerpt(lengthText, ExcerptBytes))
            .arg(m_maxBodySize);
    return QString();
}

void HistoryFileDownload::chunkLine()
{
    const QByteArray line = std::exchange(m_line, QByteArray());
    const int semicolon = line.indexOf(';');
    // Extensions after the semicolon mean nothing here and are not looked at.
    const QByteArray sizeText = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    if (!isHexDigits(sizeText))
        return finish(QStringLiteral("the chunk size \"%1\" is no hexadecimal number of bytes")
                          .arg(ReceivedText::excerpt(sizeText, ExcerptBytes)));
    // Only significant digits count towards the sixteen. The last digit is kept, so "000" becomes
    // "0"; "001a;x=1" becomes "1a", 26 bytes.
    int first = 0;
    while (first < sizeText.size() - 1 && sizeText.at(first) == '0')
        ++first;
    const QByteArray digits = sizeText.mid(first);
    // Sixteen hexadecimal digits are 64 bits.
    const quint64 size = digits.size() <= 16 ? digits.toULongLong(nullptr, 16) : 0;
    // Compared unsigned, so sixteen times "f" is a huge size and not a negative one. With a cap of
    // 4194304 and 4194300 bytes held, a chunk of 4 fits and one of 5 is refused.
    if (digits.size() > 16 || size > quint64(m_maxBodySize - m_body.size()))
        return finish(QStringLiteral("a chunk of %1 (hexadecimal) bytes is announced after %2 bytes, the file would be "
                                     "larger than %3 bytes")
                          .arg(ReceivedText::excerpt(sizeText, ExcerptBytes))
                          .arg(m_body.size())
                          .arg(m_maxBodySize));
    if (size == 0) {
        m_stage = Stage::Trailers;
        return;
    }
    m_chunkLeft = qint64(size);
    m_stage = Stage::ChunkData;
}

void HistoryFileDownload::succeed()
{
    finish(QString());
}

// The outcome is settled before finished goes out, so a receiver can read it at once. Callers up
// the stack, such as readAvailable, still test members afterwards: a receiver must use deleteLater
// on this object, not delete it in its slot.
void HistoryFileDownload::finish(const QString &failure)
{
    if (!isRunning())
        return;
    m_failure = failure;
    m_line.clear();
    m_stage = Stage::Done;
    closeConnection();
    emit finished();
}

void HistoryFileDownload::closeConnection()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    // abort can emit disconnected, which would run connectionEnded and, from the destructor, still
    // emit finished. The socket is deleted later because this often runs inside one of its own
    // signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
