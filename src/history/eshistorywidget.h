#pragma once

#include "history/basichistorypoint.h"
#include "widgets/customcolordefinitions.h"

#include <QColor>
#include <QDateTime>
#include <QLine>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class DepthMarks;
class HistoryLogger;
class MarksWidget;
class PlotLegendWidget;
class QLabel;

// The depth-history plot of one channel: depth below transducer, keel and
// surface over a window of 1 to 24 hours that can be zoomed and moved back
// through the day, with depth lines, event marks, a time axis and a legend.
// Every redraw composes a whole picture and hands it to a label covering the
// widget.
class ESHistoryWidget : public QWidget
{
    Q_OBJECT

public:
    struct AxisLabel
    {
        QRect box;
        QString text;
        // Where the text stands: centred in its box, moved inside the graph
        // at its edges.
        QRect textRect;
    };

    static constexpr int curveColumns = 600;
    static constexpr int samplesPerHour = 360;
    static constexpr int secondsPerSample = 3600 / samplesPerHour;
    static constexpr int maxSamples = 8640;

    explicit ESHistoryWidget(QWidget *parent = nullptr);
    ~ESHistoryWidget() override;

    void setChannel(int channel);
    void setHistoryLogger(HistoryLogger *logger);

    void zoomIn();
    void zoomOut();
    void moveLeft();
    void moveRight();
    bool canZoomIn() const { return m_hoursShown > m_minimumHours; }
    bool canZoomOut() const { return m_hoursShown < m_maximumHours; }
    bool canMoveLeft() const { return m_maximumOffset > m_viewOffset; }
    bool canMoveRight() const { return m_viewOffset > 0; }
    void redraw();
    void reloadMarks();

    int channel() const { return m_channel; }
    int hoursShown() const { return m_hoursShown; }
    float viewOffset() const { return m_viewOffset; }
    int maximumOffset() const { return m_maximumOffset; }
    double depthRange() const { return m_depthRange; }
    QString depthUnit() const { return m_depthUnit; }
    QList<double> transducerSeries() const { return m_transducer; }
    QList<double> keelDifferenceSeries() const { return m_keelDifference; }
    QList<double> surfaceDifferenceSeries() const { return m_surfaceDifference; }
    MarksWidget *marksLayer() const { return m_marks; }
    PlotLegendWidget *legend() const { return m_legend; }
    QPixmap canvas() const { return m_canvas; }
    // The labels of the last drawn time axis, in drawing order.
    QList<AxisLabel> timeAxisLabels() const { return m_axisLabels; }

    // Depths at or below this bound are missing, never plotted.
    static bool isMissingDepth(double value);

public slots:
    void initializeData();
    void addDataPoint(BasicHistoryPoint point);
    void changeRange(QString range);
    void changeUnit(QString unit);
    void themeColorChanged(const QColor &colour);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Segment
    {
        QLine line;
        int index;
    };

    void placeLegend();
    void appendSample(float transducer, float keelDifference, float surfaceDifference);
    float toShownUnit(float meters) const;
    QList<Segment> buildSegments(double scale) const;
    void drawCurves(QPainter &painter, int height) const;
    void drawTimeAxis(QPainter &painter, int width, int height);

    QPixmap m_canvas;
    QLabel *m_canvasLabel = nullptr;
    int m_channel = -10;
    HistoryLogger *m_logger = nullptr;
    MarksWidget *m_marks = nullptr;
    QList<double> m_transducer;
    QList<double> m_keelDifference;
    QList<double> m_surfaceDifference;
    DepthMarks *m_depthMarks = nullptr;
    double m_depthRange = 500.0;
    QString m_depthUnit;
    PlotLegendWidget *m_legend = nullptr;
    QColor m_themeColor;
    QDateTime m_lastSampleTime;
    // The newest sample is dated by the unit's own clock, the box's time not known yet.
    bool m_lastSampleOwnClock = false;
    int m_hoursShown = 24;
    int m_minimumHours = 1;
    int m_maximumHours = 24;
    float m_viewOffset = 0.0f;
    int m_maximumOffset = 0;
    QList<AxisLabel> m_axisLabels;
};
