#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class HistoryFileDownload;

// Fetches the peer unit's depth history file over HTTP into the download
// folder "History", one transfer per channel at a time, and reports each
// good file with newFileAvailable. A failed attempt is retried 2000 ms
// later, 10 times in a row, and after that about once a minute for as long
// as the peer stays paired; the last good file stays until a new one has
// arrived whole by its own description: a valid header, as many points as
// it claims, nothing cut and nothing after them. A transfer never holds
// more than the cap: the body is asked for and taken unencoded only, each
// try on a new connection that is closed whenever the try ends.
class HistoryFileController : public QObject
{
    Q_OBJECT

public:
    static const int MaxRetries = 10;
    static const int SlowRetryDelayMs = 60000;
    static constexpr qint64 MaxBodySize = 4194304;
    // A file of the cap at 64 KiB/s, far below what any working junction
    // box delivers on its link.
    static constexpr int DeadlineMs = int(MaxBodySize * 1000 / 65536);

    HistoryFileController(int channelCount, QObject *parent = nullptr);
    ~HistoryFileController() override;

    // Empty for a channel index without a file.
    QString channelFilePath(int channel) const;
    void createDownloadProcesses();

    // A dotted IPv4 unicast address written back from its numbers, or empty.
    static QString validatedIpAddress(const QString &text);

    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    qint64 maxBodySize() const { return m_maxBodySize; }
    void setMaxBodySize(qint64 bytes) { m_maxBodySize = bytes; }
    // Null for a channel index without a transfer.
    QTimer *getRetryTimer(int channel);
    QTimer *getStallTimer(int channel);
    QTimer *getDeadlineTimer(int channel);
    bool isDownloading(int channel) const;
    int retryCount(int channel) const;

signals:
    void newFileAvailable(int channel);

public slots:
    void downloadFiles(QString ip);
    void downloadFile(QString ip, int channel, bool previous_download_failed = false);
    // Failed downloads are retried only while the peer is paired; a new
    // pairing asks for the files anew.
    void setPeerPaired(bool paired);

private:
    struct Transfer
    {
        HistoryFileDownload *download = nullptr;
        QString url;
        // The reason of the last failed try, while retries go on.
        QString lastFailure;
        bool pending = false;
        QTimer *retryTimer = nullptr;
        QTimer *stallTimer = nullptr;
        QTimer *deadlineTimer = nullptr;
    };

    void removeNumberedCopies();
    bool isChannel(int channel) const;
    void abortTransfer(int channel, const QString &reason);
    void downloadFinished(int channel);
    static QString wholeFileFailure(const QByteArray &bytes);
    bool saveFile(int channel, const QByteArray &body);
    void retryLater(int channel, const QString &failure);
    void giveUpForNow(int channel);

    int m_channelCount;
    QList<Transfer> m_transfers;
    QString m_downloadFolder = QStringLiteral("History");
    QStringList m_fileNames;
    QString m_lastIp;
    QList<int> m_retryCounts;
    int m_port = 80;
    qint64 m_maxBodySize = MaxBodySize;
    int m_retryDelayMs = 2000;
    int m_slowRetryDelayMs = SlowRetryDelayMs;
    bool m_peerPaired = true;
    int m_stallTimeoutMs = 10000;
    int m_deadlineMs = DeadlineMs;
};
