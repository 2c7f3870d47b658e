#include "echogram/echogramrenderer.h"

#include "echogram/echosounderdatabuffer.h"
#include "echogram/markswidget.h"

#include <QLine>
#include <QMetaType>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Sample rows of a column that cover the displayed depth range, at most the
// whole column. A column without a usable range (the store's filler column has
// 0, a never-written slot 99999999) shows no samples: a zero-high source would
// make QPainter draw the whole image.
int rowsToShow(int columnLength, float depthRange, float columnRange)
{
    if (columnLength <= 0 || !(columnRange > 0.0f) || !(depthRange > 0.0f))
        return 0;
    const double rows = double(columnLength) * (double(depthRange) / double(columnRange));
    if (rows >= double(columnLength))
        return columnLength;
    return int(rows);
}

// Canvas rows the whole column takes when it reaches less deep than the display.
int rowsOfWholeColumn(int columnLength, float depthRange, float columnRange)
{
    return int(double(columnLength) * double(columnRange) / double(depthRange));
}

} // namespace

EchogramRenderer::EchogramRenderer(MarksWidget *marks_overlay, QObject *parent)
    : QObject(parent)
    , m_marksOverlay(marks_overlay)
{
    qRegisterMetaType<EchosounderDataBuffer *>("EchosounderDataBuffer *");
    qRegisterMetaType<QVector<QRgb>>("QVector<QRgb>");
}

void EchogramRenderer::setTimeScaleInMinutes(int v)
{
    m_timeScale = v;
    if (m_marksOverlay)
        m_marksOverlay->setTimeScaleInSeconds(v * 60);
}

void EchogramRenderer::requestFullRender(EchosounderDataBuffer *data_buffer, bool reset)
{
    m_pendingFullRenders.fetch_add(1);
    if (reset)
        m_renderStarts.exchange(0);
    QMetaObject::invokeMethod(this, "getImageFromInternalBuffer", Qt::QueuedConnection,
                              Q_ARG(EchosounderDataBuffer *, data_buffer));
}

void EchogramRenderer::requestAddLine(EchosounderDataBuffer *data_buffer)
{
    QMutexLocker locker(&m_requestMutex);
    // A pending full render shows the new column as well.
    if (m_pendingFullRenders.load() > 0)
        return;
    if (m_rendering.load() || m_lineQueued.load()) {
        requestFullRender(data_buffer, false);
        return;
    }
    locker.unlock();
    m_lineQueued.exchange(true);
    QMetaObject::invokeMethod(this, "addVerticalLineToImage", Qt::AutoConnection,
                              Q_ARG(EchosounderDataBuffer *, data_buffer), Q_ARG(bool, false));
}

bool EchogramRenderer::shouldAbort(EchosounderDataBuffer *data_buffer) const
{
    if (m_stopping.load())
        return true;
    // After three given-up renders in a row the writer must wait: otherwise
    // a steady stream of columns could starve the picture.
    if (m_renderStarts.load() > 3)
        return false;
    if (m_pendingFullRenders.load() > 0)
        return true;
    return data_buffer->isWriterWaiting();
}

void EchogramRenderer::releaseBuffer(EchosounderDataBuffer *data_buffer) const
{
    data_buffer->resetReading();
    data_buffer->unlock();
}

QPen EchogramRenderer::depthLinePen() const
{
    return QPen(QBrush(m_depthLineColor), m_depthLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

double EchogramRenderer::depthRow(float depth) const
{
    return double(depth) * double(m_canvasHeight) / double(m_depthRange) + double(m_pixelOffset);
}

bool EchogramRenderer::joined(double upper, double lower) const
{
    return upper > m_pixelOffset && lower > m_pixelOffset && std::fabs(upper - lower) < m_adjacentDepthLimit;
}

void EchogramRenderer::resetCanvas()
{
    // Twice the width: the picture scrolls by moving its window over the
    // storage, and only when the window reaches the end are the rows moved
    // back to the start, once every canvas width of columns.
    const QSize storage(2 * m_canvasWidth, m_canvasHeight);
    if (m_canvasStorage.size() != storage)
        m_canvasStorage = QImage(storage, QImage::Format_RGB32);
    m_canvasStart = 0;
    m_canvas = canvasWindow();
    m_canvas.fill(m_inactiveColor);
}

QImage EchogramRenderer::canvasWindow()
{
    if (m_canvasStorage.isNull() || m_canvasWidth <= 0)
        return QImage();
    return QImage(m_canvasStorage.bits() + size_t(m_canvasStart) * sizeof(QRgb), m_canvasWidth, m_canvasHeight,
                  m_canvasStorage.bytesPerLine(), QImage::Format_RGB32);
}

void EchogramRenderer::scrollCanvas(int columns)
{
    // The strip left at the right is painted over by the caller.
    const int keep = m_canvasWidth - columns;
    if (columns <= 0 || keep <= 0)
        return;
    if (m_canvasStart + columns + m_canvasWidth <= m_canvasStorage.width()) {
        m_canvasStart += columns;
    } else {
        const size_t bytes = size_t(keep) * sizeof(QRgb);
        for (int y = 0; y < m_canvasStorage.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_canvasStorage.scanLine(y));
            std::memmove(row, row + m_canvasStart + columns, bytes);
        }
        m_canvasStart = 0;
    }
    m_canvas = canvasWindow();
}

void EchogramRenderer::getImageFromInternalBuffer(EchosounderDataBuffer *data_buffer)
{
    {
        QMutexLocker locker(&m_requestMutex);
        if (m_pendingFullRenders.fetch_sub(1) - 1 > 0)
            return;
        if (!data_buffer || m_stopping.load())
            return;
        m_renderStarts.fetch_add(1);
        m_rendering.exchange(true);
    }

    // Rendering stays set when the writer holds the buffer, so that the next
    // column asks for a full render instead of a line over a stale picture.
    if (!data_buffer->tryLock(0))
        return;

    const int columnLength = data_buffer->getColumnSize();
    int x = m_canvasWidth;
    resetCanvas();
    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    bool more = true;
    while (more) {
        if (shouldAbort(data_buffer)) {
            painter.end();
            releaseBuffer(data_buffer);
            return;
        }
        uchar *samples = nullptr;
        int columnCount = 0;
        float runRange = 0.0f;
        more = data_buffer->getNextColumnRun(&samples, &columnCount, &runRange, m_canvasWidth, -1);
        x -= columnCount;
        if (shouldAbort(data_buffer)) {
            painter.end();
            releaseBuffer(data_buffer);
            return;
        }
        const int rows = rowsToShow(columnLength, m_depthRange, runRange);
        if (rows == 0 || columnCount <= 0)
            continue;

        // Each image row is one column, newest first; turned upright the
        // newest column stands at the right and every column starts at the top.
        QImage run(samples, columnLength, columnCount, columnLength, QImage::Format_Indexed8);
        run.setColorTable(m_colorTable);
        const QImage upright = run.transformed(QTransform().rotate(90), Qt::FastTransformation);
        if (shouldAbort(data_buffer)) {
            painter.end();
            releaseBuffer(data_buffer);
            return;
        }
        if (rows < columnLength)
            painter.drawImage(QRect(x, m_pixelOffset, columnCount, m_canvasHeight), upright,
                              QRect(0, 0, columnCount, rows));
        else
            painter.drawImage(
                QRect(x, m_pixelOffset, columnCount, rowsOfWholeColumn(columnLength, m_depthRange, runRange)),
                upright);
    }

    if (shouldAbort(data_buffer)) {
        painter.end();
        releaseBuffer(data_buffer);
        return;
    }

    // The bottom line: the column at canvas x holds offset (x + 1) of the
    // ring, so the newest depth sits at the right edge and nothing joins it to
    // the oldest.
    if (m_depthRange > 0.0f) {
        const int depthCount = data_buffer->getBottomDepths().size();
        const int firstX = m_canvasWidth - depthCount;
        const double rowsPerUnit = double(m_canvasHeight) / double(m_depthRange);
        auto rowAt = [&](int column) {
            return int(m_pixelOffset + rowsPerUnit * double(data_buffer->getBottomDepthAt((column + 1) % depthCount)));
        };
        QVector<QLine> segments;
        int upper = depthCount > 0 ? rowAt(0) : 0;
        for (int i = 0; i + 1 < depthCount; ++i) {
            const int lower = rowAt(i + 1);
            if (upper > m_pixelOffset && lower > m_pixelOffset && std::abs(upper - lower) < m_adjacentDepthLimit)
                segments.append(QLine(firstX + i, upper, firstX + i + 1, lower));
            upper = lower;
        }
        painter.setPen(depthLinePen());
        painter.drawLines(segments);
    }

    data_buffer->resetReading();
    if (shouldAbort(data_buffer)) {
        painter.end();
        data_buffer->unlock();
        return;
    }
    if (m_marksOverlay && m_marksOverlay->isShown())
        m_marksOverlay->drawMarks(&painter);
    painter.end();

    if (shouldAbort(data_buffer)) {
        data_buffer->unlock();
        return;
    }
    addVerticalLineToImage(data_buffer, true);
}

void EchogramRenderer::addVerticalLineToImage(EchosounderDataBuffer *data_buffer)
{
    addVerticalLineToImage(data_buffer, false);
}

void EchogramRenderer::addVerticalLineToImage(EchosounderDataBuffer *data_buffer, bool called_after_image_rendering)
{
    m_lineQueued.exchange(false);
    if (!data_buffer)
        return;
    // After a full render the buffer is held: only the release below may end it.
    if (!called_after_image_rendering && m_stopping.load())
        return;
    if (!called_after_image_rendering && !data_buffer->tryLock(0)) {
        requestFullRender(data_buffer, false);
        return;
    }

    const int columnLength = data_buffer->getColumnSize();
    const float newestRange = data_buffer->getNewestRange();
    const int rows = rowsToShow(columnLength, m_depthRange, newestRange);

    QImage column;
    if (rows > 0)
        column = QImage(data_buffer->getCurrentColumn(), 1, rows, 1, QImage::Format_Indexed8);
    // Five minutes over the same canvas: every column, a filler included, is
    // two pixels wide so that the picture keeps time.
    const int lineWidth = m_timeScale == 5 ? 2 : 1;
    if (lineWidth == 2 && !column.isNull())
        column = column.scaled(2, rows, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!column.isNull())
        column.setColorTable(m_colorTable);

    if (m_canvas.size() != QSize(m_canvasWidth, m_canvasHeight))
        resetCanvas();
    scrollCanvas(lineWidth);

    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int left = m_canvasWidth - lineWidth;
    // The offset band and the rows below the column take the inactive colour.
    painter.fillRect(QRect(left, 0, lineWidth, m_canvasHeight), m_inactiveColor);
    if (!column.isNull()) {
        if (rows < columnLength)
            painter.drawImage(QRect(left, m_pixelOffset, lineWidth, m_canvasHeight), column);
        else
            painter.drawImage(
                QRect(left, m_pixelOffset, lineWidth, rowsOfWholeColumn(columnLength, m_depthRange, newestRange)),
                column);
    }

    if (m_depthRange > 0.0f) {
        float older = 0.0f;
        float previous = 0.0f;
        float newest = 0.0f;
        data_buffer->getLastBottomDepths(older, previous, newest);
        Q_UNUSED(older)
        // The previous column has moved to width - 2; the newest stands at the edge.
        const double previousRow = depthRow(previous);
        const double newestRow = depthRow(newest);
        if (joined(previousRow, newestRow)) {
            painter.setPen(depthLinePen());
            painter.drawLine(m_canvasWidth - 2, int(previousRow), m_canvasWidth - 1, int(newestRow));
        }
    }
    painter.end();

    if (shouldAbort(data_buffer)) {
        releaseBuffer(data_buffer);
        return;
    }
    m_renderStarts.exchange(0);
    m_rendering.exchange(false);
    releaseBuffer(data_buffer);
    emit renderedImage(scaledCanvas());
}

QImage EchogramRenderer::scaledCanvas()
{
    if (!m_widgetSize.isValid() || m_widgetSize.isEmpty() || m_canvas.isNull())
        return QImage();
    // The canvas is a window on storage that the next column changes.
    if (m_widgetSize == m_canvas.size())
        return m_canvas.copy();
    // Two pictures in turn: the widget holds the last one sent, and the one
    // before is reused once the widget has let go of it.
    QImage &scaled = m_scaled[m_nextScaled];
    m_nextScaled = 1 - m_nextScaled;
    if (scaled.size() != m_widgetSize || !scaled.isDetached())
        scaled = QImage(m_widgetSize, QImage::Format_RGB32);
    // The widget's last reads of that picture come before these writes.
    std::atomic_thread_fence(std::memory_order_acquire);
    // Bilinear drawing costs well under half of QImage's area-averaging smooth
    // scale, which was the largest share of every new column; the look at this
    // near-1 ratio is the same.
    QPainter painter(&scaled);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_marksOverlay && m_marksOverlay->isShown());
    painter.drawImage(QRect(QPoint(0, 0), m_widgetSize), m_canvas);
    painter.end();
    return scaled;
}
