/*
 * Runs command-line PDF tools and makes PDF pages for tests. The page count rests on toolOutput,
 * whose text is searched for what pdfinfo prints.
 */
#include "support/pdftools.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the program cannot be started, so a tool that is not installed
    // gives the marker too.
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
    // Without a match the captured text is empty and converts to 0.
    return pages.match(toolOutput(QStringLiteral("pdfinfo"), {path})).captured(1).toInt();
}

QByteArray noisePdfPage(quint32 seed)
{
    QImage noise(300, 300, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        // The top byte is set so that each pixel is opaque.
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawImage(QRect(0, 0, 3000, 3000), noise);
    // Ending the painter completes the document; the buffer must not be read sooner.
    painter.end();
    return buffer.data();
}
