#include "support/copycutshort.h"

#include <QTemporaryFile>

QString plantCopyCutShort(const QString &path, const QByteArray &bytes)
{
    // The save file takes its temporary name from the same pattern.
    QTemporaryFile copy(path + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size())
        return QString();
    copy.setAutoRemove(false);
    return copy.fileName();
}
