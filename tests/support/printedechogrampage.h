#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// An echogram page as the crew sees it: a written PDF page rendered by
// poppler's pdftoppm at one pixel per device pixel, read in image columns.
// The page is turned: depth runs from right (the surface) to left, time from
// top to bottom. The seabed is drawn with print palette entry 128 (yellow), so
// that it is told apart from the black bottom line.
class PrintedEchogramPage
{
public:
    // Renders the first page of the PDF into folder and reads the first block
    // of strips on it; failure() says what could not be read. The dots per
    // inch are those the PDF was written at, 0 for this process's printers.
    static PrintedEchogramPage render(const QString &pdf, const QString &folder, int dpi = 0);
    explicit PrintedEchogramPage(const QImage &image);

    QString failure() const { return m_failure; }
    // Image rows of the first and last echo pixel of the block.
    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }
    // The depth axis after the block: its end at the surface and at the
    // strip's range, and its ticks, surface first.
    double surface() const { return m_surface; }
    double rangeEnd() const { return m_rangeEnd; }
    QVector<double> ticks() const { return m_ticks; }
    // The column of a depth on the axis, between the ticks around it.
    double axisMark(double depth, double tickStep) const;

    // The bottom line's column at a row: dark in the 41 rows around it, as the
    // depth scale's dashed lines are not; -1 when there is no single such line.
    double bottomLineAt(int row) const;
    // The shallowest echo pixel at a row; -1 without echo.
    double echoEdgeAt(int row) const;

private:
    QImage m_image;
    QString m_failure;
    int m_firstRow = -1;
    int m_lastRow = -1;
    double m_surface = 0;
    double m_rangeEnd = 0;
    QVector<double> m_ticks;
};
