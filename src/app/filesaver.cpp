#include "app/filesaver.h"

#include "app/ratelimitedlog.h"

#include <QSaveFile>

namespace {

bool saveOrExplain(const QString &path, const QByteArray &bytes, QString &reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        if (reason.isEmpty() || file.error() == QFileDevice::NoError)
            reason = QStringLiteral("%1 of %2 bytes written").arg(qMax<qint64>(written, 0)).arg(bytes.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool FileSaver::save(const QString &path, const QByteArray &bytes, QString *reason)
{
    QString why;
    if (saveOrExplain(path, bytes, why))
        return true;
    RateLimitedLog::instance()->report(QStringLiteral("File not saved"), path,
                                       QStringLiteral("File not saved, the old one is kept: %1: %2").arg(path, why));
    if (reason)
        *reason = why;
    return false;
}
