#include "support/pdftools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray fileHead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

int pdfPageCount(const QString &path)
{
    static const QRegularExpression pages(QStringLiteral("Pages: +([0-9]+)\n"));
    return pages.match(toolOutput(QStringLiteral("pdfinfo"), {path})).captured(1).toInt();
}
