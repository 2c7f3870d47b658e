#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPainter;

// Scale factors of the runtime area: 1 while the runtime pages sit in the main
// window, smaller while they are shown inside the runtime-setup preview. The
// live echogram widgets multiply their own sizes by them.
//
// The widget itself is an analog display prototype: a black area repainted by
// a shared one-second simulation of speed-log values.
class RuntimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeWidget(QWidget *parent = nullptr);

    static double getScaleX() { return s_scaleX; }
    static double getScaleY() { return s_scaleY; }
    static double getScale() { return s_scale; }
    static void setScaleX(double value) { s_scaleX = value; }
    static void setScaleY(double value) { s_scaleY = value; }
    static void setScale(double value) { s_scale = value; }

    static double getSimulatedValue(const QString &name);
    static double *getSimulatedValuePointer(const QString &name);
    static void setAlertLimit(const QString &name, double value);

    static double vectorLength(double a, double b);
    static double angleInDegrees(double y, double x);
    static QString formatOneDecimal(double value);

    // The timer that drives every prototype; it goes with the instance that created it.
    static QTimer *simulationTimer() { return s_simulationTimer; }
    static int simulationPeriodMs() { return s_simulationPeriodMs; }
    static void setSimulationPeriodMs(int ms) { s_simulationPeriodMs = ms; }

public slots:
    virtual void drawPointer(QPainter *painter, QRect rect, double angle);
    virtual void drawRotatedScale(QPainter *painter, double angle);
    virtual void drawPolygonIndicator(QPainter *painter, QRect rect, double angle);
    void simulate();

private:
    static double s_scaleX;
    static double s_scaleY;
    static double s_scale;

    // Guarded: once its creator is gone the next prototype makes a new one.
    static QPointer<QTimer> s_simulationTimer;
    static int s_simulationPeriodMs;

    int m_width = 32;
    int m_height = 32;
    QColor m_color;
};
