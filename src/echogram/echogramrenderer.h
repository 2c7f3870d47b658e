#pragma once

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QRgb>
#include <QSize>
#include <QVector>

#include <atomic>

class EchosounderDataBuffer;
class MarksWidget;

// Draws the live echogram of one echo buffer at data resolution (one pixel
// column per echo column, one row per sample) in a thread of its own and sends
// it back scaled to the widget. The buffer's writer always wins: the renderer
// only tries the buffer's lock, gives up a render when the writer waits or a
// newer request is pending, and turns a line it could not add into a full
// render, so no column is lost.
class EchogramRenderer : public QObject
{
    Q_OBJECT

public:
    // The overlay is not owned; it paints its marks into full renders.
    explicit EchogramRenderer(MarksWidget *marks_overlay, QObject *parent = nullptr);

    // Called from the owner's thread.
    void requestFullRender(EchosounderDataBuffer *data_buffer, bool reset);
    void requestAddLine(EchosounderDataBuffer *data_buffer);
    // From any thread, for good: the job under way gives up at its next check
    // and those still queued do nothing, so that the thread can end at once.
    void stop() { m_stopping.store(true); }

    bool isRendering() const { return m_rendering.load(); }
    int pendingFullRenders() const { return m_pendingFullRenders.load(); }
    bool isLineQueued() const { return m_lineQueued.load(); }
    int renderStarts() const { return m_renderStarts.load(); }

signals:
    void renderedImage(QImage image);

protected slots:
    virtual void getImageFromInternalBuffer(EchosounderDataBuffer *data_buffer);
    void addVerticalLineToImage(EchosounderDataBuffer *data_buffer, bool called_after_image_rendering);
    void addVerticalLineToImage(EchosounderDataBuffer *data_buffer);

public slots:
    void setCanvasWidth(int v) { m_canvasWidth = v; }
    void setCanvasHeight(int v) { m_canvasHeight = v; }
    void setDepthRangeInDefaultUnit(float v) { m_depthRange = v; }
    void setTimeScaleInMinutes(int v);
    void setPixelOffset(int v) { m_pixelOffset = v; }
    void setDepthLineWidth(int v) { m_depthLineWidth = v; }
    void setAdjacentDepthDistLimit(int v) { m_adjacentDepthLimit = v; }
    void setInactiveColor(QColor v) { m_inactiveColor = v; }
    void setDepthLineColor(QColor v) { m_depthLineColor = v; }
    void setColorTable(QVector<QRgb> v) { m_colorTable = v; }
    void setWidgetSize(QSize v) { m_widgetSize = v; }

private:
    bool shouldAbort(EchosounderDataBuffer *data_buffer) const;
    void releaseBuffer(EchosounderDataBuffer *data_buffer) const;
    QImage scaledCanvas();
    void resetCanvas();
    QImage canvasWindow();
    void scrollCanvas(int columns);
    QPen depthLinePen() const;
    // Canvas row of a bottom depth, before truncation.
    double depthRow(float depth) const;
    bool joined(double upper, double lower) const;

    // The picture at data resolution: a window of canvas width on storage
    // of twice that width.
    QImage m_canvas;
    QImage m_canvasStorage;
    int m_canvasStart = 0;
    QImage m_scaled[2];
    int m_nextScaled = 0;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    float m_depthRange = 0.0f;
    int m_timeScale = 0;
    int m_pixelOffset = 0;
    int m_depthLineWidth = 0;
    int m_adjacentDepthLimit = 0;
    QColor m_inactiveColor;
    QColor m_depthLineColor;
    QVector<QRgb> m_colorTable;
    QSize m_widgetSize;
    MarksWidget *m_marksOverlay;
    QMutex m_requestMutex;
    std::atomic_bool m_rendering{false};
    std::atomic_int m_pendingFullRenders{0};
    std::atomic_bool m_lineQueued{false};
    std::atomic_int m_renderStarts{0};
    std::atomic_bool m_stopping{false};
};
