#pragma once

#include <QByteArray>
#include <QString>

// The one way the program replaces a file: the new bytes go to a temporary
// file beside it, are written and flushed in full, and only then take the old
// file's place. On any failure (a full disk above all) the old file is left
// exactly as it was and one line names the file and the system's reason;
// repeated failures of one file are summed up instead of repeated.
// (QSaveFile::commit() alone renames a file whose last buffered bytes never
// reached the disk.)
class FileSaver
{
public:
    // True only when every byte is in the file at `path`. `reason`, when given,
    // gets the system's reason for a failure.
    static bool save(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
    // The same without the line, for callers that report the failure in their own words.
    static bool saveQuietly(const QString &path, const QByteArray &bytes, QString *reason);
    // Removes the temporary copies that saves of `path` cut short (a kill or a
    // power cut before the copy took the old file's place) left beside it,
    // each said in a line; the file itself stays as it is. For the file's
    // owner, at start or before it reads the file, never while one of its
    // saves may be under way. Returns how many went.
    static int removeCopiesCutShort(const QString &path);
};
