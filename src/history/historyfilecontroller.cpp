#include "history/historyfilecontroller.h"

#include "app/filesaver.h"
#include "app/ratelimitedlog.h"
#include "history/basichistorypoint.h"
#include "history/historyfileheader.h"
#include "net450/receivedtext.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

QString triesText(int tries)
{
    return tries == 1 ? QStringLiteral("1 try") : QStringLiteral("%1 tries").arg(tries);
}

// What the transfer holds unread stays small even when the main thread is busy.
const qint64 ReadBufferBytes = 65536;

} // namespace

HistoryFileController::HistoryFileController(int channelCount, QObject *parent)
    : QObject(parent)
    , m_channelCount(channelCount)
{
    for (int i = 0; i < m_channelCount; ++i)
        m_retryCounts.append(0);
    QDir().mkpath(m_downloadFolder);
    m_fileNames.append(QStringLiteral("KVD_History_Ch1"));
    if (m_channelCount == 2)
        m_fileNames.append(QStringLiteral("KVD_History_Ch2"));
    removeNumberedCopies();

    m_network = new QNetworkAccessManager(this);
    m_network->setProxy(QNetworkProxy::NoProxy);
}

HistoryFileController::~HistoryFileController()
{
    for (Transfer &transfer : m_transfers) {
        if (transfer.reply) {
            transfer.reply->disconnect(this);
            transfer.reply->abort();
        }
    }
}

// Copies numbered by an earlier download tool ("KVD_History_Ch1.1") are stale.
void HistoryFileController::removeNumberedCopies()
{
    QDir folder(m_downloadFolder);
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        if (!file.completeSuffix().isEmpty() && !folder.remove(file.fileName()))
            qDebug().noquote() << QStringLiteral("Can't delete file: ") + file.filePath();
    }
}

QString HistoryFileController::channelFilePath(int channel) const
{
    if (channel < 0 || channel >= m_fileNames.size())
        return QString();
    return m_downloadFolder + QLatin1Char('/') + m_fileNames.at(channel);
}

void HistoryFileController::createDownloadProcesses()
{
    for (int i = m_transfers.size(); i < m_channelCount; ++i) {
        Transfer transfer;
        transfer.retryTimer = new QTimer(this);
        transfer.retryTimer->setSingleShot(true);
        transfer.retryTimer->setInterval(m_retryDelayMs);
        connect(transfer.retryTimer, &QTimer::timeout, this, [this, i] { downloadFile(m_lastIp, i, true); });
        transfer.stallTimer = new QTimer(this);
        transfer.stallTimer->setSingleShot(true);
        transfer.stallTimer->setInterval(m_stallTimeoutMs);
        connect(transfer.stallTimer, &QTimer::timeout, this, [this, i] {
            const Transfer &transfer = m_transfers.at(i);
            // Headers that never end count as silence too: none of them reach this side.
            const bool answered = transfer.reply
                                  && transfer.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
            abortTransfer(i, answered ? QStringLiteral("no data for %1 ms after %2 bytes")
                                            .arg(m_stallTimeoutMs)
                                            .arg(transfer.body.size())
                                      : QStringLiteral("no whole answer headers within %1 ms").arg(m_stallTimeoutMs));
        });
        transfer.deadlineTimer = new QTimer(this);
        transfer.deadlineTimer->setSingleShot(true);
        transfer.deadlineTimer->setInterval(m_deadlineMs);
        connect(transfer.deadlineTimer, &QTimer::timeout, this, [this, i] {
            abortTransfer(i, QStringLiteral("not whole within the deadline of %1 s, %2 bytes received")
                                 .arg(m_deadlineMs / 1000)
                                 .arg(m_transfers.at(i).body.size()));
        });
        m_transfers.append(transfer);
    }
}

QString HistoryFileController::validatedIpAddress(const QString &text)
{
    static const QRegularExpression dotted(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = dotted.match(text);
    if (!match.hasMatch())
        return QString();
    quint32 address = 0;
    for (int i = 1; i <= 4; ++i) {
        const int part = match.captured(i).toInt();
        if (part > 255)
            return QString();
        address = (address << 8) | quint32(part);
    }
    const QHostAddress host(address);
    if (address == 0 || address == 0xFFFFFFFFu || host.isMulticast())
        return QString();
    return host.toString();
}

bool HistoryFileController::isChannel(int channel) const
{
    return channel >= 0 && channel < m_transfers.size() && channel < m_fileNames.size();
}

QTimer *HistoryFileController::getRetryTimer(int channel)
{
    return isChannel(channel) ? m_transfers[channel].retryTimer : nullptr;
}

QTimer *HistoryFileController::getStallTimer(int channel)
{
    return isChannel(channel) ? m_transfers[channel].stallTimer : nullptr;
}

QTimer *HistoryFileController::getDeadlineTimer(int channel)
{
    return isChannel(channel) ? m_transfers[channel].deadlineTimer : nullptr;
}

bool HistoryFileController::isDownloading(int channel) const
{
    return isChannel(channel) && m_transfers.at(channel).reply;
}

int HistoryFileController::retryCount(int channel) const
{
    return channel >= 0 && channel < m_retryCounts.size() ? m_retryCounts.at(channel) : 0;
}

void HistoryFileController::downloadFiles(QString ip)
{
    for (int i = 0; i < m_channelCount; ++i)
        downloadFile(ip, i, false);
}

void HistoryFileController::downloadFile(QString ip, int channel, bool previous_download_failed)
{
    if (!isChannel(channel)) {
        qDebug() << "HistoryFileController: no history file for channel index" << channel << "; request ignored";
        return;
    }
    if (previous_download_failed)
        ++m_retryCounts[channel];
    else
        m_retryCounts[channel] = 0;

    m_lastIp = ip;
    Transfer &transfer = m_transfers[channel];
    transfer.pending = false;
    if (transfer.reply) {
        transfer.pending = true;
        return;
    }

    // A fresh request replaces a retry that waits; left running, that retry
    // would fetch the file again and count a try that never failed.
    transfer.retryTimer->stop();
    const QString host = validatedIpAddress(ip);
    if (host.isEmpty()) {
        // The address is the junction box's setup text, sent as often as it likes.
        RateLimitedLog::instance()->report(QStringLiteral("History file address"), QStringLiteral("the junction box"),
                                           QStringLiteral("History file not downloaded: \"")
                                               + ReceivedText::excerpt(ip, 40)
                                               + QStringLiteral("\" is not the IPv4 address of a unit"));
        return;
    }

    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(m_port);
    url.setPath(QLatin1Char('/') + m_fileNames.at(channel));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Without an Accept-Encoding of its own the request asks for gzip and the
    // library inflates the whole body before a byte of it can be counted.
    request.setRawHeader("Accept-Encoding", "identity");

    qDebug().noquote() << QStringLiteral("GET: ") + url.toString();
    transfer.url = url.toString();
    transfer.body.clear();
    transfer.failure.clear();
    transfer.reply = m_network->get(request);
    transfer.reply->setReadBufferSize(ReadBufferBytes);
    // The headers alone may refuse the body before any of it comes.
    connect(transfer.reply, &QNetworkReply::metaDataChanged, this, [this, channel] { dataArrived(channel); });
    connect(transfer.reply, &QNetworkReply::readyRead, this, [this, channel] { dataArrived(channel); });
    connect(transfer.reply, &QNetworkReply::finished, this, [this, channel] { downloadFinished(channel); });
    transfer.stallTimer->start(m_stallTimeoutMs);
    transfer.deadlineTimer->start(m_deadlineMs);
}

void HistoryFileController::dataArrived(int channel)
{
    Transfer &transfer = m_transfers[channel];
    if (!transfer.reply)
        return;
    transfer.stallTimer->start(m_stallTimeoutMs);
    const QString failure = takeData(transfer);
    if (!failure.isEmpty())
        abortTransfer(channel, failure);
}

// Never more than one byte over the cap, however much is waiting.
QString HistoryFileController::takeData(Transfer &transfer) const
{
    const QString failure = headerFailure(transfer.reply);
    if (!failure.isEmpty())
        return failure;
    transfer.body.append(transfer.reply->read(m_maxBodySize + 1 - transfer.body.size()));
    if (transfer.body.size() > m_maxBodySize)
        return QStringLiteral("the file is larger than %1 bytes").arg(m_maxBodySize);
    return QString();
}

void HistoryFileController::abortTransfer(int channel, const QString &reason)
{
    Transfer &transfer = m_transfers[channel];
    if (!transfer.reply)
        return;
    transfer.failure = reason;
    transfer.reply->abort();
}

// What the headers alone tell against the body: the wrong status, an
// encoding not asked for (it would have to be inflated), a length over the cap.
QString HistoryFileController::headerFailure(QNetworkReply *reply) const
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200)
        return QStringLiteral("HTTP status %1").arg(status);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.toLower() != "identity")
        return QStringLiteral("the file came in the encoding \"%1\", which was not asked for")
            .arg(ReceivedText::excerpt(encoding, 40));
    // The library frames the body by the first of repeated lengths, and by
    // chunks before any length: an answer it would read other than it says
    // is refused, so that no line blames a cut for a framing it chose.
    const QByteArray transferEncoding = reply->rawHeader("Transfer-Encoding").trimmed();
    const bool chunked = transferEncoding.toLower() == "chunked";
    if (!transferEncoding.isEmpty() && !chunked)
        return QStringLiteral("the file came in the transfer encoding \"%1\", which was not asked for")
            .arg(ReceivedText::excerpt(transferEncoding, 40));
    const QByteArray lengthText = reply->rawHeader("Content-Length").trimmed();
    if (lengthText.isEmpty())
        return QString();
    if (chunked)
        return QStringLiteral("the answer announces both chunks and a length");
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(QString::fromLatin1(lengthText)).hasMatch())
        return QStringLiteral("the length the answer announces, \"%1\", is not one number of bytes")
            .arg(ReceivedText::excerpt(lengthText, 40));
    bool fits = false;
    const qint64 length = lengthText.toLongLong(&fits);
    if (!fits || length > m_maxBodySize)
        return QStringLiteral("the file is announced as %1 bytes, larger than %2 bytes")
            .arg(ReceivedText::excerpt(lengthText, 40))
            .arg(m_maxBodySize);
    return QString();
}

QString HistoryFileController::failureOf(int channel, QNetworkReply *reply) const
{
    const Transfer &transfer = m_transfers.at(channel);
    if (!transfer.failure.isEmpty())
        return transfer.failure;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool lengthKnown = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthKnown);
    if (status == 200 && lengthKnown && length != transfer.body.size())
        return QStringLiteral("the connection ended after %1 of %2 bytes").arg(transfer.body.size()).arg(length);
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    if (status != 200)
        return QStringLiteral("HTTP status %1").arg(status);
    return wholeFileFailure(transfer.body);
}

// Whether the bytes are one whole history file by its own description; a
// server that ends a file early (still being written, or a connection closed
// without a length) must not replace a good one.
QString HistoryFileController::wholeFileFailure(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    HistoryFileHeader header;
    stream >> header;
    if (stream.status() != QDataStream::Ok)
        return QStringLiteral("the file holds no whole history file header");
    const HistoryHeaderCheck check = header.check();
    if (check != HistoryHeaderCheck::None)
        return HistoryFileHeader::checkResultText(check);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return QStringLiteral("the file ends before its point count");
    // Every point takes bytes, so a damaged count ends the loop at the data's end.
    for (quint32 i = 0; i < count; ++i) {
        if (stream.atEnd())
            return QStringLiteral("the file ends after %1 of the %2 points it claims").arg(i).arg(count);
        BasicHistoryPoint point;
        stream >> point;
        if (stream.status() == QDataStream::ReadPastEnd)
            return QStringLiteral("the file ends inside point %1 of %2").arg(i + 1).arg(count);
        if (stream.status() != QDataStream::Ok)
            return QStringLiteral("point %1 of %2 is damaged").arg(i + 1).arg(count);
    }
    const qint64 rest = stream.device()->bytesAvailable();
    if (rest > 0)
        return QStringLiteral("%1 bytes follow the last of the file's %2 points").arg(rest).arg(count);
    return QString();
}

void HistoryFileController::downloadFinished(int channel)
{
    Transfer &transfer = m_transfers[channel];
    QNetworkReply *reply = transfer.reply;
    if (!reply)
        return;
    transfer.stallTimer->stop();
    transfer.deadlineTimer->stop();
    if (transfer.failure.isEmpty())
        transfer.failure = takeData(transfer);
    transfer.reply = nullptr;
    reply->deleteLater();
    const QString url = reply->url().toString();
    qDebug().noquote() << QStringLiteral("DOWNLOAD FINISHED: ") + url;

    QString failure = failureOf(channel, reply);
    if (transfer.pending) {
        // The newer file is fetched now; this one is not used either way.
        if (!failure.isEmpty())
            qDebug().noquote() << QStringLiteral("History file not downloaded. ") + transfer.url + QStringLiteral(": ")
                                      + failure + QStringLiteral("; a newer file is fetched now");
        transfer.body.clear();
        downloadFile(m_lastIp, channel, false);
        return;
    }

    if (failure.isEmpty() && !saveFile(channel, transfer.body))
        failure = QStringLiteral("the file could not be saved");
    transfer.body.clear();
    if (failure.isEmpty()) {
        if (m_retryCounts[channel] > 0)
            qDebug().noquote() << QStringLiteral("History file downloaded after ")
                                      + triesText(m_retryCounts[channel] + 1) + QStringLiteral(": ") + url;
        m_retryCounts[channel] = 0;
        transfer.lastFailure.clear();
        emit newFileAvailable(channel);
        return;
    }
    retryLater(channel, failure);
}

// Ten quick tries, then about once a minute; one line when the quick tries
// are over and one whenever the reason changes, not one a minute.
void HistoryFileController::retryLater(int channel, const QString &failure)
{
    Transfer &transfer = m_transfers[channel];
    const int tries = m_retryCounts[channel] + 1;
    if (!m_peerPaired) {
        transfer.lastFailure = failure;
        giveUpForNow(channel);
        return;
    }
    if (tries <= MaxRetries) {
        qDebug().noquote() << QStringLiteral("History file not downloaded. ") + transfer.url + QStringLiteral(": ")
                                  + failure;
        transfer.retryTimer->start(m_retryDelayMs);
    } else {
        if (tries == MaxRetries + 1 || failure != transfer.lastFailure)
            qDebug().noquote() << QStringLiteral("History file not downloaded after ") + triesText(tries)
                                      + QStringLiteral(". ") + transfer.url + QStringLiteral(": ") + failure
                                      + QStringLiteral("; tried again every %1 s while the junction box stays paired")
                                            .arg(m_slowRetryDelayMs / 1000);
        transfer.retryTimer->start(m_slowRetryDelayMs);
    }
    transfer.lastFailure = failure;
}

void HistoryFileController::giveUpForNow(int channel)
{
    Transfer &transfer = m_transfers[channel];
    transfer.retryTimer->stop();
    qDebug().noquote() << QStringLiteral("History file not downloaded after ") + triesText(m_retryCounts[channel] + 1)
                              + QStringLiteral(". ") + transfer.url + QStringLiteral(": ") + transfer.lastFailure
                              + QStringLiteral("; given up while the junction box is not paired, fetched again at "
                                               "the next pairing");
    transfer.lastFailure.clear();
    m_retryCounts[channel] = 0;
}

void HistoryFileController::setPeerPaired(bool paired)
{
    m_peerPaired = paired;
    if (paired)
        return;
    for (int channel = 0; channel < m_transfers.size(); ++channel) {
        if (m_transfers.at(channel).retryTimer->isActive())
            giveUpForNow(channel);
    }
}

bool HistoryFileController::saveFile(int channel, const QByteArray &body)
{
    QDir().mkpath(m_downloadFolder);
    return FileSaver::save(channelFilePath(channel), body);
}
