/*
 * Fetches the history file of each channel from a unit over HTTP, checks that it is whole, saves
 * it and announces it with newFileAvailable. One Transfer per channel holds the running download
 * and its retry, stall and deadline timers; createDownloadProcesses has to run first, as requests
 * for a channel without a Transfer are refused. downloadFile starts a download, and its finished
 * signal leads to downloadFinished, which announces the file, starts a request that came in
 * meanwhile, or passes the failure to retryLater. Whether a failure is tried again depends on the
 * pairing state.
 */
#include "history/historyfilecontroller.h"

#include "app/filesaver.h"
#include "app/ratelimitedlog.h"
#include "history/basichistorypoint.h"
#include "history/historyfiledownload.h"
#include "history/historyfileheader.h"
#include "net450/receivedtext.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

#include <utility>

namespace {

QString triesText(int tries)
{
    return tries == 1 ? QStringLiteral("1 try") : QStringLiteral("%1 tries").arg(tries);
}

// Every request of the junction box starts a download, as often as it sends
// one: the lines of a download are limited per kind and file. The lines of
// the retries the unit paces itself are not.
void logRequested(const QString &kind, const QString &url, const QString &line)
{
    RateLimitedLog::instance()->report(kind, url, line);
}

// What a failure line adds when only interim answers came.
QString interimText(const HistoryFileDownload *download)
{
    const int count = download->interimAnswers();
    // Once the final answer's headers are in, the interim ones no longer explain a failure.
    if (count == 0 || download->headersWhole())
        return QString();
    // The leading blank lets callers append this to a reason: one interim answer of status 100
    // gives " after 1 interim answer, the last of HTTP status 100".
    return QStringLiteral(" after %1 interim %2, the last of HTTP status %3")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("answer") : QStringLiteral("answers"))
        .arg(download->lastInterimStatus());
}

} // namespace

HistoryFileController::HistoryFileController(int channelCount, QObject *parent)
    : QObject(parent)
    , m_channelCount(channelCount)
{
    // The counters exist from here on, the transfers only after createDownloadProcesses, so
    // retryCount can be asked earlier.
    for (int i = 0; i < m_channelCount; ++i)
        m_retryCounts.append(0);
    QDir().mkpath(m_downloadFolder);
    m_fileNames.append(QStringLiteral("KVD_History_Ch1"));
    if (m_channelCount == 2)
        m_fileNames.append(QStringLiteral("KVD_History_Ch2"));
    // A copy a save cut short left is said as it goes, before the numbered ones.
    for (int channel = 0; channel < m_fileNames.size(); ++channel)
        FileSaver::removeCopiesCutShort(channelFilePath(channel));
    removeNumberedCopies();
}

HistoryFileController::~HistoryFileController()
{
    // As children the downloads would also be deleted by the QObject destructor, but that runs
    // after m_transfers is gone. Deleted here, they go while the members their connected lambdas
    // read still exist.
    for (Transfer &transfer : m_transfers)
        delete transfer.download;
}

// Copies numbered by an earlier download tool ("KVD_History_Ch1.1") are stale.
void HistoryFileController::removeNumberedCopies()
{
    QDir folder(m_downloadFolder);
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        // completeSuffix is all that follows the first dot: "KVD_History_Ch1.1" gives "1" and is
        // removed, "KVD_History_Ch1" gives nothing and stays. The test looks at no other part of
        // the name, so other files with a suffix do not last in this folder.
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
    // Starting at the current size makes a second call add nothing. The lambdas capture the index
    // and not the Transfer, because append may move the list's elements.
    for (int i = m_transfers.size(); i < m_channelCount; ++i) {
        Transfer transfer;
        transfer.retryTimer = new QTimer(this);
        transfer.retryTimer->setSingleShot(true);
        transfer.retryTimer->setInterval(m_retryDelayMs);
        // m_lastIp is read when the timer fires, so a retry goes to the newest address requested.
        connect(transfer.retryTimer, &QTimer::timeout, this, [this, i] { downloadFile(m_lastIp, i, true); });
        transfer.stallTimer = new QTimer(this);
        transfer.stallTimer->setSingleShot(true);
        transfer.stallTimer->setInterval(m_stallTimeoutMs);
        connect(transfer.stallTimer, &QTimer::timeout, this, [this, i] {
            const HistoryFileDownload *download = m_transfers.at(i).download;
            if (!download)
                return;
            // The order matters: without a connection there are no headers either, so that case
            // has to be told apart first.
            if (!download->isConnected())
                abortTransfer(i, QStringLiteral("no connection within %1 ms").arg(m_stallTimeoutMs));
            else if (download->headersWhole())
                abortTransfer(i, QStringLiteral("no data for %1 ms after %2 bytes")
                                     .arg(m_stallTimeoutMs)
                                     .arg(download->bodySize()));
            else
                abortTransfer(i, QStringLiteral("no whole answer headers within %1 ms").arg(m_stallTimeoutMs)
                                     + interimText(download));
        });
        // Progress restarts the stall timer but not this one, so a download that trickles in just
        // fast enough still ends.
        transfer.deadlineTimer = new QTimer(this);
        transfer.deadlineTimer->setSingleShot(true);
        transfer.deadlineTimer->setInterval(m_deadlineMs);
        connect(transfer.deadlineTimer, &QTimer::timeout, this, [this, i] {
            const HistoryFileDownload *download = m_transfers.at(i).download;
            if (!download)
                return;
            abortTransfer(i, QStringLiteral("not whole within the deadline of %1 s, %2 bytes received")
                                 .arg(m_deadlineMs / 1000)
                                 .arg(download->bodySize())
                                 + interimText(download));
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
    // A channel needs both a Transfer and a file name; the code after this check indexes both
    // lists without looking again.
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
    // False while a retry only waits for its timer, and already false when newFileAvailable is
    // emitted, since downloadFinished clears the pointer first.
    return isChannel(channel) && m_transfers.at(channel).download;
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
    // The counter holds the retries, not the tries: it is 0 during the first try, and log lines
    // add 1.
    if (previous_download_failed)
        ++m_retryCounts[channel];
    else
        m_retryCounts[channel] = 0;

    // Kept before the address is checked and shared by the channels, so waiting retries and
    // pending requests use it too.
    m_lastIp = ip;
    Transfer &transfer = m_transfers[channel];
    transfer.pending = false;
    // A running download is not cut off. The flag remembers just that something newer was asked
    // for, so several requests during one download lead to one further fetch.
    if (transfer.download) {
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
        // The retry timer is stopped by now, so nothing more happens for this channel until the
        // next request.
        return;
    }

    const QString path = QLatin1Char('/') + m_fileNames.at(channel);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(m_port);
    url.setPath(path);
    transfer.url = url.toString();
    logRequested(QStringLiteral("History file requested"), transfer.url, QStringLiteral("GET: ") + transfer.url);
    transfer.download = new HistoryFileDownload(m_maxBodySize, this);
    connect(transfer.download, &HistoryFileDownload::progress, this,
            [this, channel] { m_transfers.at(channel).stallTimer->start(m_stallTimeoutMs); });
    connect(transfer.download, &HistoryFileDownload::finished, this, [this, channel] { downloadFinished(channel); });
    // Both timers and transfer.download are set before start, so that a finish signalled from
    // within start finds the download and stops the timers; started afterwards, they would run on
    // with no download.
    transfer.stallTimer->start(m_stallTimeoutMs);
    transfer.deadlineTimer->start(m_deadlineMs);
    transfer.download->start(QHostAddress(host), quint16(m_port), path);
}

void HistoryFileController::abortTransfer(int channel, const QString &reason)
{
    // Only tells the download to end; clearing the pointer and choosing a retry stay with
    // downloadFinished.
    if (HistoryFileDownload *download = m_transfers.at(channel).download)
        download->giveUp(reason);
}

// Whether the bytes are one whole history file by its own description; a
// server that ends a file early (still being written, or a connection closed
// without a length) must not replace a good one.
QString HistoryFileController::wholeFileFailure(const QByteArray &bytes)
{
    // Reads the file in its stored order, header, count, points, and throws the values away. An
    // empty result means the file is whole, otherwise it is the reason for the log.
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
        // With a count of 5, data that stops right after the third point gives "after 3 of the 5
        // points", and data that stops within the fourth gives "inside point 4 of 5".
        if (stream.atEnd())
            return QStringLiteral("the file ends after %1 of the %2 points it claims").arg(i).arg(count);
        BasicHistoryPoint point;
        stream >> point;
        // Tested before the general status, which would call a file that was merely cut short
        // damaged.
        if (stream.status() == QDataStream::ReadPastEnd)
            return QStringLiteral("the file ends inside point %1 of %2").arg(i + 1).arg(count);
        if (stream.status() != QDataStream::Ok)
            return QStringLiteral("point %1 of %2 is damaged").arg(i + 1).arg(count);
    }
    // Bytes left over mean that count and content disagree, so the file is refused although each
    // point could be read.
    const qint64 rest = stream.device()->bytesAvailable();
    if (rest > 0)
        return QStringLiteral("%1 bytes follow the last of the file's %2 points").arg(rest).arg(count);
    return QString();
}

void HistoryFileController::downloadFinished(int channel)
{
    Transfer &transfer = m_transfers[channel];
    // Clearing the pointer first makes a second finished signal return below, and lets
    // downloadFile start a new download further down instead of marking it pending.
    HistoryFileDownload *download = std::exchange(transfer.download, nullptr);
    if (!download)
        return;
    transfer.stallTimer->stop();
    transfer.deadlineTimer->stop();
    // This runs inside a signal of the download, so it must not be deleted at once; it also stays
    // usable for the reads below.
    download->deleteLater();
    logRequested(QStringLiteral("History file download finished"), transfer.url,
                 QStringLiteral("DOWNLOAD FINISHED: ") + transfer.url);
    const QByteArray body = download->takeBody();
    QString failure = download->failure();
    // The download's own failure comes first; the bytes are examined only if the transfer itself
    // succeeded.
    if (failure.isEmpty())
        failure = wholeFileFailure(body);

    // saveFile is reached only with a whole file, so a failed check leaves the earlier copy
    // untouched.
    if (failure.isEmpty() && !saveFile(channel, body))
        failure = QStringLiteral("the file could not be saved");
    if (transfer.pending) {
        // A whole file is taken all the same: were it dropped for the newer
        // one, announcements that come faster than files would keep every file
        // out. The newer file is fetched now, and a failure here is no try.
        if (failure.isEmpty()) {
            transfer.lastFailure.clear();
            emit newFileAvailable(channel);
        } else {
            logRequested(QStringLiteral("History file not downloaded, a newer one fetched"), transfer.url,
                         QStringLiteral("History file not downloaded. ") + transfer.url + QStringLiteral(": ") + failure
                             + QStringLiteral("; a newer file is fetched now"));
        }
        // Passing false sets the retry count back to 0, so the newer file gets its full number of
        // quick tries.
        downloadFile(m_lastIp, channel, false);
        return;
    }

    if (failure.isEmpty()) {
        // Two retries on the counter are reported as "3 tries", the first one included.
        if (m_retryCounts[channel] > 0)
            qDebug().noquote() << QStringLiteral("History file downloaded after ")
                                      + triesText(m_retryCounts[channel] + 1) + QStringLiteral(": ") + transfer.url;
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
    // Without pairing no timer is started. The reason is stored first because giveUpForNow takes
    // it from lastFailure.
    if (!m_peerPaired) {
        transfer.lastFailure = failure;
        giveUpForNow(channel);
        return;
    }
    if (tries <= MaxRetries) {
        const QString line = QStringLiteral("History file not downloaded. ") + transfer.url + QStringLiteral(": ") + failure;
        if (tries == 1)
            logRequested(QStringLiteral("History file not downloaded"), transfer.url, line);
        else
            qDebug().noquote() << line;
        transfer.retryTimer->start(m_retryDelayMs);
    } else {
        // The whole text is compared, so a reason that contains a byte count is logged again
        // whenever that number differs.
        if (tries == MaxRetries + 1 || failure != transfer.lastFailure)
            qDebug().noquote() << QStringLiteral("History file not downloaded after ") + triesText(tries)
                                      + QStringLiteral(". ") + transfer.url + QStringLiteral(": ") + failure
                                      + QStringLiteral("; tried again every %1 s while the junction box stays paired")
                                            .arg(m_slowRetryDelayMs / 1000);
        transfer.retryTimer->start(m_slowRetryDelayMs);
    }
    // Stored last, as the comparison above needs the reason of the previous try.
    transfer.lastFailure = failure;
}

void HistoryFileController::giveUpForNow(int channel)
{
    Transfer &transfer = m_transfers[channel];
    // Needed when setPeerPaired calls this while a retry waits; from retryLater the timer is
    // already idle.
    transfer.retryTimer->stop();
    const int tries = m_retryCounts[channel] + 1;
    const QString line = QStringLiteral("History file not downloaded after ") + triesText(tries) + QStringLiteral(". ")
                         + transfer.url + QStringLiteral(": ") + transfer.lastFailure
                         + QStringLiteral("; given up while the junction box is not paired, fetched again at "
                                          "the next pairing");
    // A request's only try, while not paired, comes as often as requests do.
    if (tries == 1)
        logRequested(QStringLiteral("History file given up while not paired"), transfer.url, line);
    else
        qDebug().noquote() << line;
    // Both are reset only after the line above has used them, so the next request starts a fresh
    // series.
    transfer.lastFailure.clear();
    m_retryCounts[channel] = 0;
}

void HistoryFileController::setPeerPaired(bool paired)
{
    m_peerPaired = paired;
    // Pairing only sets the flag here; a new fetch needs a call of downloadFile or downloadFiles.
    if (paired)
        return;
    for (int channel = 0; channel < m_transfers.size(); ++channel) {
        // Only waiting retries are dropped. A download still running may finish and be saved; if
        // it fails, retryLater sees the flag and gives up then.
        if (m_transfers.at(channel).retryTimer->isActive())
            giveUpForNow(channel);
    }
}

bool HistoryFileController::saveFile(int channel, const QByteArray &body)
{
    // Repeated on each save, in case the folder has gone since the constructor made it.
    QDir().mkpath(m_downloadFolder);
    return FileSaver::save(channelFilePath(channel), body);
}
