/*
 * Judges a PDF by three short reads, its first bytes, its last 1024 and the four at the offset its
 * trailer gives, so a large file takes no more reading than a small one.
 */
#include "logging/pdffilecheck.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

namespace {

// Returns false in every case, so that a failed check gives its reason and leaves in one
// statement.
bool explain(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool PdfFileCheck::isWhole(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return explain(reason, file.errorString());
    const qint64 size = file.size();
    if (size == 0)
        return explain(reason, QStringLiteral("the file is empty"));
    if (file.read(5) != "%PDF-")
        return explain(reason, QStringLiteral("the file does not begin as a PDF"));

    // The trailer's last lines: "startxref", the table's offset, "%%EOF".
    const qint64 tailSize = qMin<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return explain(reason, file.errorString());
    const QByteArray tail = file.read(tailSize);
    // Fifteen digits at most fit a qint64, and only white space may follow the end mark.
    static const QRegularExpression trailer(QStringLiteral("startxref\\s+([0-9]{1,15})\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = trailer.match(QString::fromLatin1(tail.constData(), tail.size()));
    if (!match.hasMatch())
        return explain(reason, QStringLiteral("the file ends before its trailer (%1 bytes)").arg(size));
    // A part lost in the middle moves the table away from where the trailer says.
    const qint64 table = match.captured(1).toLongLong();
    // With 200 bytes lost before a table written at 5000, it starts at 4800 and the read at 5000
    // misses its first bytes.
    if (table >= size || !file.seek(table) || file.read(4) != "xref")
        return explain(reason, QStringLiteral("the cross-reference table is not where the trailer says"));
    return true;
}
