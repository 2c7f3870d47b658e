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
};
