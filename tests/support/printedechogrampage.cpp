/*
 * Finds the first echogram block on a rendered page by pixel colour and turns it into image
 * coordinates. render() has pdftoppm write a PNG, and the constructor scans it: echo rows first,
 * then the depth axis just after them, then the ticks on that axis. A step that finds nothing sets
 * m_failure and ends the scan, leaving later fields at their defaults, so failure() is to be
 * checked before the measuring methods are used.
 */
#include "support/printedechogrampage.h"

#include "support/pdftools.h"

#include <QDir>
#include <QPair>
#include <QPrinter>

namespace {

bool isEcho(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
}

bool isDark(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Runs of dark pixels along one image row, as (first, last) columns.
QVector<QPair<int, int>> darkRuns(const QImage &page, int y)
{
    QVector<QPair<int, int>> runs;
    int start = -1;
    // The loop goes one column past the edge, which counts as not dark, so a run touching the
    // right edge is closed too. Dark columns 3 to 5 give (3, 5).
    for (int x = 0; x <= page.width(); ++x) {
        const bool dark = x < page.width() && isDark(page.pixel(x, y));
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0) {
            runs.append(qMakePair(start, x - 1));
            start = -1;
        }
    }
    return runs;
}

} // namespace

PrintedEchogramPage PrintedEchogramPage::render(const QString &pdf, const QString &folder, int dpi)
{
    // One image pixel per device pixel of the page.
    if (dpi <= 0)
        dpi = QPrinter(QPrinter::ScreenResolution).resolution();
    const QString base = QDir(folder).filePath(QStringLiteral("page"));
    // An image left by an earlier call would otherwise be read as this page when pdftoppm writes
    // nothing.
    QFile::remove(base + QStringLiteral(".png"));
    toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    return PrintedEchogramPage(QImage(base + QStringLiteral(".png")));
}

PrintedEchogramPage::PrintedEchogramPage(const QImage &image)
    : m_image(image.convertToFormat(QImage::Format_RGB32))
{
    if (m_image.isNull()) {
        m_failure = QStringLiteral("no page image");
        return;
    }
    // With the last echo in row 200 the scan stops at row 231; echo in row 230 would still belong
    // to the block.
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            if (isEcho(m_image.pixel(x, y))) {
                if (m_firstRow < 0)
                    m_firstRow = y;
                m_lastRow = y;
                break;
            }
        }
        // The first block ends where the echo stops for longer than a block gap.
        if (m_lastRow >= 0 && y - m_lastRow > 30)
            break;
    }
    if (m_firstRow < 0) {
        m_failure = QStringLiteral("no echo on the page");
        return;
    }

    // The depth axis is the longest dark line across the page just after the block.
    int axisRow = -1;
    QPair<int, int> axis(0, -1);
    for (int y = m_lastRow + 1; y < qMin(m_image.height(), m_lastRow + 20); ++y) {
        for (const QPair<int, int> &run : darkRuns(m_image, y)) {
            if (run.second - run.first > axis.second - axis.first) {
                axis = run;
                axisRow = y;
            }
        }
    }
    if (axisRow < 0 || axis.second - axis.first < 100) {
        m_failure = QStringLiteral("no depth axis after the strip");
        return;
    }
    m_surface = axis.second;
    m_rangeEnd = axis.first;
    // Ticks hang from the axis toward the later time.
    const QVector<QPair<int, int>> tickRuns = darkRuns(m_image, axisRow + 4);
    // The runs come left to right and the surface is at the right, so walking backwards stores the
    // surface tick first, as axisMark expects.
    for (auto it = tickRuns.crbegin(); it != tickRuns.crend(); ++it) {
        if (it->first >= axis.first - 2 && it->second <= axis.second + 2)
            m_ticks.append((it->first + it->second) / 2.0);
    }
}

double PrintedEchogramPage::axisMark(double depth, double tickStep) const
{
    // With ticks every 10, depth 25 gives below 2 and fraction 0.5: midway between the third and
    // fourth tick. A depth at or past the last tick has no upper neighbour and gives -1.
    const int below = int(depth / tickStep);
    if (below < 0 || below + 1 >= m_ticks.size())
        return -1;
    const double fraction = depth / tickStep - below;
    return m_ticks.at(below) + fraction * (m_ticks.at(below + 1) - m_ticks.at(below));
}

double PrintedEchogramPage::bottomLineAt(int row) const
{
    if (row < 20 || row + 20 >= m_image.height())
        return -1;
    QVector<int> lineColumns;
    for (int x = int(m_rangeEnd) + 3; x <= int(m_surface); ++x) {
        int dark = 0;
        for (int y = row - 20; y <= row + 20; ++y)
            dark += isDark(m_image.pixel(x, y)) ? 1 : 0;
        // 39 of the 41 rows are enough, so two lighter pixels do not break the line.
        if (dark >= 39)
            lineColumns.append(x);
    }
    if (lineColumns.isEmpty() || lineColumns.last() - lineColumns.first() > 6)
        return -1;
    return (lineColumns.first() + lineColumns.last()) / 2.0;
}

double PrintedEchogramPage::echoEdgeAt(int row) const
{
    int edge = -1;
    // Columns rise toward the surface, so the last match is the shallowest echo.
    for (int x = int(m_rangeEnd); x <= int(m_surface); ++x) {
        if (isEcho(m_image.pixel(x, row)))
            edge = x;
    }
    return edge;
}
