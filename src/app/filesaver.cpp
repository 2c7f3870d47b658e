/*
 * Replaces files through QSaveFile and clears away copies that broken saves left behind.
 * saveQuietly() does the writing and gives a reason for a failure; save() wraps it and adds the
 * log line. removeCopiesCutShort() works apart from them, by file name alone, beside the path and
 * beside the file a symbolic link leads to.
 */
#include "app/filesaver.h"

#include "app/ratelimitedlog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

bool FileSaver::saveQuietly(const QString &path, const QByteArray &bytes, QString *reasonOut)
{
    QString ignored;
    QString &reason = reasonOut ? *reasonOut : ignored;
    QSaveFile file(path);
    // Unbuffered: every write reaches the system at once, and a short write is
    // followed by one that fails with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    qint64 written = 0;
    // Empty content skips the loop but still goes through flush and commit, which leaves an empty
    // file.
    while (written < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            break;
        written += now;
    }
    if (written != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        // Without a system error the count serves as the reason, such as "512 of 4096 bytes
        // written".
        reason = file.error() != QFileDevice::NoError
                     ? file.errorString()
                     : QStringLiteral("%1 of %2 bytes written").arg(written).arg(bytes.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool FileSaver::save(const QString &path, const QByteArray &bytes, QString *reason)
{
    // The caller's reason is written only on failure; after a success it keeps what it held.
    QString why;
    if (saveQuietly(path, bytes, &why))
        return true;
    RateLimitedLog::instance()->report(QStringLiteral("File not saved"), path,
                                       QStringLiteral("File not saved, the old one is kept: %1: %2").arg(path, why));
    if (reason)
        *reason = why;
    return false;
}

namespace {

// The save file's copy lies beside the file under its name, a dot and six
// random letters, until it takes the file's place.
int removeCopiesBeside(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    // The wildcard below accepts any six characters and reads signs such as * in the file name as
    // patterns, so each candidate must also match this expression. For data.txt, data.txt.aBcxYz
    // is removed and data.txt.aB3xYz stays.
    const QRegularExpression copyName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z]{6}")));
    int removed = 0;
    const QStringList candidates = folder.entryList({target.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (!copyName.match(name).hasMatch())
            continue;
        const QString copy = folder.filePath(name);
        QFile file(copy);
        if (file.remove()) {
            ++removed;
            qDebug().noquote() << QStringLiteral("A save cut short left a temporary copy beside %1; removed: %2")
                                      .arg(path, copy);
        } else {
            qDebug().noquote() << QStringLiteral("A save cut short left a temporary copy beside %1; it could not "
                                                 "be removed: %2: %3")
                                      .arg(path, copy, file.errorString());
        }
    }
    return removed;
}

} // namespace

int FileSaver::removeCopiesCutShort(const QString &path)
{
    int removed = removeCopiesBeside(path);
    // A save through a link replaces the file linked to, beside which it writes.
    QString linked = path;
    // Follows a chain of links one by one; the limit of 40 ends a ring of links.
    for (int hops = 0; hops < 40 && QFileInfo(linked).isSymLink(); ++hops)
        linked = QFileInfo(linked).symLinkTarget();
    // The same path again would mean a second search of the same place.
    if (linked != path)
        removed += removeCopiesBeside(linked);
    return removed;
}
