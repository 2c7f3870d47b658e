#include "history/historyfilecontroller.h"

#include "app/filesaver.h"
#include "history/historyfileheader.h"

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
            abortTransfer(i, QStringLiteral("no data for %1 ms").arg(m_stallTimeoutMs));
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

    const QString host = validatedIpAddress(ip);
    if (host.isEmpty()) {
        qDebug().noquote() << QStringLiteral("History file not downloaded: \"") + ip +
                                  QStringLiteral("\" is not the IPv4 address of a unit");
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

    qDebug().noquote() << QStringLiteral("GET: ") + url.toString();
    transfer.url = url.toString();
    transfer.body.clear();
    transfer.failure.clear();
    transfer.reply = m_network->get(request);
    connect(transfer.reply, &QNetworkReply::readyRead, this, [this, channel] { dataArrived(channel); });
    connect(transfer.reply, &QNetworkReply::finished, this, [this, channel] { downloadFinished(channel); });
    transfer.stallTimer->start(m_stallTimeoutMs);
}

void HistoryFileController::dataArrived(int channel)
{
    Transfer &transfer = m_transfers[channel];
    if (!transfer.reply)
        return;
    transfer.stallTimer->start(m_stallTimeoutMs);
    transfer.body.append(transfer.reply->readAll());
    if (transfer.body.size() > m_maxBodySize)
        abortTransfer(channel, QStringLiteral("the file is larger than %1 bytes").arg(m_maxBodySize));
}

void HistoryFileController::abortTransfer(int channel, const QString &reason)
{
    Transfer &transfer = m_transfers[channel];
    if (!transfer.reply)
        return;
    transfer.failure = reason;
    transfer.reply->abort();
}

QString HistoryFileController::failureOf(int channel, QNetworkReply *reply) const
{
    const Transfer &transfer = m_transfers.at(channel);
    if (!transfer.failure.isEmpty())
        return transfer.failure;
    if (transfer.body.size() > m_maxBodySize)
        return QStringLiteral("the file is larger than %1 bytes").arg(m_maxBodySize);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status != 0 && status != 200)
        return QStringLiteral("HTTP status %1").arg(status);
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    if (status != 200)
        return QStringLiteral("HTTP status %1").arg(status);
    bool lengthKnown = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthKnown);
    if (lengthKnown && length != transfer.body.size())
        return QStringLiteral("%1 of %2 bytes received").arg(transfer.body.size()).arg(length);

    QDataStream stream(transfer.body);
    HistoryFileHeader header;
    stream >> header;
    if (stream.status() != QDataStream::Ok)
        return QStringLiteral("the file holds no history file header");
    const HistoryHeaderCheck check = header.check();
    if (check != HistoryHeaderCheck::None)
        return HistoryFileHeader::checkResultText(check);
    return QString();
}

void HistoryFileController::downloadFinished(int channel)
{
    Transfer &transfer = m_transfers[channel];
    QNetworkReply *reply = transfer.reply;
    if (!reply)
        return;
    transfer.stallTimer->stop();
    if (transfer.failure.isEmpty())
        transfer.body.append(reply->readAll());
    transfer.reply = nullptr;
    reply->deleteLater();
    const QString url = reply->url().toString();
    qDebug().noquote() << QStringLiteral("DOWNLOAD FINISHED: ") + url;

    if (transfer.pending) {
        transfer.body.clear();
        downloadFile(m_lastIp, channel, false);
        return;
    }

    QString failure = failureOf(channel, reply);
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
