#pragma once

#include <QByteArray>
#include <QString>

// The temporary copy that a save of the file at `path` leaves beside it when
// the program is killed before the copy takes the file's place, named as the
// save names it; its path, or empty when it could not be made.
QString plantCopyCutShort(const QString &path, const QByteArray &bytes = QByteArray("cut short"));
