#pragma once

#include <QColor>
#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QPainter;
class QWidget;

// The time axis of the live echogram: one tick per full minute standing on
// the bottom edge, in three lengths, and hour labels above the long ticks. The
// right edge is the application clock's display time; at each paint the axis
// moves left by the whole pixels the elapsed time is worth.
class TimeMarks : public QObject
{
    Q_OBJECT

public:
    using DisplayTimeSource = std::function<QDateTime()>;
    using WallClockSource = std::function<qint64()>;

    TimeMarks(QWidget *drawingWidget, int width, int height, QObject *parent = nullptr);

    void setTimeRangeMinutes(double minutes);
    void updateAndMove();
    void setLabelsVisible(bool visible);
    void setColor(const QColor &color);
    // A band along the bottom of the drawing widget that other controls
    // cover: the hour labels stand above it, never behind them.
    void setLabelBottomMargin(int pixels);
    int labelBottomMargin() const { return m_labelBottomMargin; }
    // Where the hour labels' tops stand, whether or not an hour is shown now.
    int labelTop() const;
    // Areas of the drawing widget that no hour label's text or outline
    // comes near (the depth scale's figures): a label that would come within
    // a character's width of one is not drawn until its tick has moved on;
    // the tick itself always is.
    void setLabelKeepOut(const QList<QRect> &areas);

    // The display time and the wall-clock milliseconds since the epoch; by
    // default the application clock and the system clock.
    void setDisplayTimeSource(DisplayTimeSource source);
    void setWallClockSource(WallClockSource source);

    QList<QLineF> ticks() const { return m_ticks; }
    QList<QLabel *> labels() const { return m_labels; }
    bool labelsVisible() const { return m_labelsVisible; }
    int shortTick() const { return m_shortTick; }
    int mediumTick() const { return m_mediumTick; }
    int longTick() const { return m_longTick; }
    int labelFontSize() const { return m_labelFontSize; }
    double pixelsPerSecond() const { return m_pixelsPerSecond; }
    QDateTime now() const { return m_now; }
    QColor lineColor() const { return m_lineColor; }
    QString themeColorName() const { return m_themeColorName; }

public slots:
    void showTimeMarks(QPainter *painter);
    void resizeTimeMarks(int width, int height);

private slots:
    void updateTimeBase();
    void moveTimeMarks();
    void drawMarkLines(QPainter *painter);

private:
    void calculateScale();
    void layOutAnew();
    double xOfTime(const QDateTime &time) const;
    void placeMinuteMark(double x, const QDateTime &time);
    void dropExpiredMarks();
    void deleteLabels();
    int labelY(const QLabel *label) const;
    void placeLabels();

    bool m_labelsVisible = true;
    double m_timeRange = 10.0;
    double m_pixelsPerSecond = 628.0 / 600.0;
    int m_referenceShortTick = 5;
    int m_referenceMediumTick = 10;
    int m_referenceLongTick = 16;
    int m_shortTick = 0;
    int m_mediumTick = 0;
    int m_longTick = 0;
    int m_referenceFontSize = 30;
    int m_labelFontSize = 30;
    double m_referenceWidth = 628.0;
    double m_referenceHeight = 500.0;
    double m_scaleFactor = 1.0;
    double m_sizeFactor = 1.0;
    QWidget *m_drawingWidget;
    int m_height;
    int m_width;
    QList<QLineF> m_ticks;
    QList<QLabel *> m_labels;
    // Per label, the x of its tick in the drawing widget: the label is
    // centred on it.
    QList<int> m_labelTicks;
    QList<QRect> m_keepOut;
    QDateTime m_now;
    QDateTime m_previousNow;
    int m_subPixelCarry = 0;
    int m_labelBottomMargin = 0;
    qint64 m_lastCheck = 0;
    QColor m_lineColor = QColor(82, 255, 96);
    QString m_themeColorName = QStringLiteral("Bright_Green");
    DisplayTimeSource m_displayTime;
    WallClockSource m_wallClock;
};
