/*
 * Advances one process-wide set of simulated speed, depth, temperature and distance values, and
 * offers helpers that draw pointers at a given angle. The first widget creates the shared timer
 * and is the one that runs simulate(), and each widget asks for a repaint on the timer it found or
 * made. Readers fetch values by name, as a copy or as a pointer into the shared state. The drawing
 * helpers take their sizes from the layout scale multiplied by the runtime scale.
 */
#include "screens/runtimewidget.h"

#include "widgets/customlayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTimer>

#include <cmath>

double RuntimeWidget::s_scaleX = 1.0;
double RuntimeWidget::s_scaleY = 1.0;
double RuntimeWidget::s_scale = 1.0;
QPointer<QTimer> RuntimeWidget::s_simulationTimer;
// Read only when a timer is started, so a new period leaves a running timer as it is and takes
// effect with the next one created.
int RuntimeWidget::s_simulationPeriodMs = 1000;

namespace {

struct Simulation
{
    double tick = 0;
    double waterTemp = 0;
    double total = 137.42;
    double trip = 0;
    double alertHigh = 25.0;
    double alertLow = 5.0;
    double depth = 0;
    double stwLon = 0;
    double stwTra = 0;
    double sogLon = 0;
    double sog = 0;
    double stw = 0;
    double sogTra = 0;
    double sogAngle = 0;
    double sogTraOffset = 0;
    double stwAngle = 0;
    double currentLon = 0;
    double currentTra = 0;
    double currentLength = 0;
    double currentAngle = 0;
    double depthSourceA = 0;
    double depthSourceB = 0;
    double elevenSine = 0;
    double fiveSine = 20;
};

// The local static is built on the first call and lives until the program ends, so pointers to its
// fields stay valid when widgets come and go.
Simulation &simulation()
{
    static Simulation values;
    return values;
}

// Matching is exact and case sensitive, and an unknown name gives null. Names that the two public
// lookups treat differently, such as the upper alert limit, are handled there before this is
// called.
double *namedItem(const QString &name)
{
    Simulation &s = simulation();
    if (name == QLatin1String("Water temp"))
        return &s.waterTemp;
    if (name == QLatin1String("Total"))
        return &s.total;
    if (name == QLatin1String("Trip"))
        return &s.trip;
    if (name == QLatin1String("Alert Low"))
        return &s.alertLow;
    if (name == QLatin1String("Depth"))
        return &s.depth;
    if (name == QLatin1String("STW2 lon"))
        return &s.stwLon;
    if (name == QLatin1String("STW2 tra"))
        return &s.stwTra;
    if (name == QLatin1String("SOG2L"))
        return &s.sogLon;
    if (name == QLatin1String("SOG2"))
        return &s.sog;
    if (name == QLatin1String("STW2"))
        return &s.stw;
    return nullptr;
}

// The cast drops the fraction rather than rounding: a design size of 31 at a combined factor of
// 0.5 becomes 15.
int scaledX(int design)
{
    return static_cast<int>(design * CustomLayout::scaleX() * RuntimeWidget::getScaleX());
}

int scaledY(int design)
{
    return static_cast<int>(design * CustomLayout::scaleY() * RuntimeWidget::getScaleY());
}

} // namespace

RuntimeWidget::RuntimeWidget(QWidget *parent)
    : QWidget(parent)
    , m_color(144, 255, 112, 255)
{
    QPalette black = palette();
    black.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black, Qt::SolidPattern));
    // Without this a child widget shows its parent's background, and the black window brush would
    // not be painted.
    setAutoFillBackground(true);
    setPalette(black);

    // Only the creating widget connects simulate(), so the values advance once per timeout however
    // many widgets exist. That connection is made before the repaint one, so the values are new
    // when painting is requested.
    if (!s_simulationTimer) {
        s_simulationTimer = new QTimer(this);
        s_simulationTimer->setObjectName(QStringLiteral("simulation_timer"));
        connect(s_simulationTimer, &QTimer::timeout, this, &RuntimeWidget::simulate);
        s_simulationTimer->start(s_simulationPeriodMs);
    }
    connect(s_simulationTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

// An unknown name yields 0.0, which a caller cannot tell from a genuine zero.
double RuntimeWidget::getSimulatedValue(const QString &name)
{
    if (name == QLatin1String("Alert High"))
        return simulation().alertHigh;
    if (name == QLatin1String("Draft"))
        return 1.4;
    if (name == QLatin1String("GPS SOG"))
        return 10.1;
    const double *item = namedItem(name);
    return item ? *item : 0.0;
}

// What is written through the pointer lasts only where simulate() does not recompute the field: a
// new trip or total is built on further, while a new depth is replaced at the next tick. An
// unknown name gives null.
double *RuntimeWidget::getSimulatedValuePointer(const QString &name)
{
    if (name == QLatin1String("Alert Deep"))
        return &simulation().alertHigh;
    if (name == QLatin1String("Draft") || name == QLatin1String("GPS SOG"))
        return &simulation().stw;
    return namedItem(name);
}

void RuntimeWidget::setAlertLimit(const QString &name, double value)
{
    if (name == QLatin1String("Alert High"))
        simulation().alertHigh = value;
    else if (name == QLatin1String("Alert Low"))
        simulation().alertLow = value;
}

double RuntimeWidget::vectorLength(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

// Takes the vertical part first, as atan2 does, and returns -180 to 180. The simulation passes the
// lon value as y, so lon 30 with tra 0 gives 90 degrees, not 0.
double RuntimeWidget::angleInDegrees(double y, double x)
{
    return std::atan2(y, x) * 180.0 / M_PI;
}

QString RuntimeWidget::formatOneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

void RuntimeWidget::simulate()
{
    Simulation &s = simulation();
    s.tick += 1;

    // The speed steps through 30, 10, 2 and 0.5, ten ticks each, and from tick 41 stays at 30.
    if (s.tick <= 10) {
        s.sogLon = 30;
        s.sogTra = 0;
    } else if (s.tick <= 20) {
        s.sogLon = 10;
    } else if (s.tick <= 30) {
        s.sogLon = 2;
    } else if (s.tick <= 40) {
        s.sogLon = 0.5;
    } else {
        s.sogLon = 30;
    }

    s.sog = vectorLength(s.sogTra, s.sogLon);
    s.sogAngle = angleInDegrees(s.sogLon, s.sogTra);
    s.sogTraOffset = s.sogTra - 0.5;

    s.stwLon = 10 * std::sin(s.tick) + 1;
    s.stwTra = 6 * std::sin(s.tick) + 1;
    s.stw = vectorLength(s.stwLon, s.stwTra);
    s.stwAngle = angleInDegrees(s.stwLon, s.stwTra);
    s.currentLon = s.stwLon - s.sogLon;
    s.currentTra = s.stwTra - s.sogTra;
    s.currentLength = vectorLength(s.currentLon, s.currentTra);
    s.currentAngle = angleInDegrees(s.currentLon, s.currentTra);

    const double o = std::sin(s.tick);
    s.elevenSine = 11 * o;
    // Averages the sources left by the previous tick, as they are recomputed further down. Depth
    // is therefore 0 on tick 1 and about 70 on tick 2.
    s.depth = (s.depthSourceA + s.depthSourceB) / 2;
    s.waterTemp = (o + 1) * 10;

    const double d = s.tick * s.sog / 3600;
    s.trip += d;
    s.total += d;

    // Depth follows the distance covered, not the time. The sine keeps the first source within 0
    // to 150 and the second within 0 to 130.
    const double u = std::sin(s.trip / 5);
    s.depthSourceA = (u + 1) * 75;
    s.depthSourceB = (u + 1) * 65;
    s.fiveSine = 5 * o + 20;
}

void RuntimeWidget::drawPointer(QPainter *painter, QRect rect, double angle)
{
    const int w = scaledX(20);
    const int h = scaledY(31);
    const int t = scaledY(22);
    QPolygon pointer;
    pointer << QPoint(-w, h) << QPoint(w, h) << QPoint(w, -h) << QPoint(0, -h - t) << QPoint(-w, -h) << QPoint(-w, h);
    // Moves the shape down by half its tip so that it is centred on the origin. At scale 1 it
    // reached from -53 to 31 and now reaches from -42 to 42.
    pointer.translate(0, t / 2);

    painter->save();
    painter->translate(rect.center());
    QPainterPath path;
    path.addPolygon(pointer);
    painter->fillPath(path, QBrush(QColor(64, 64, 64), Qt::SolidPattern));
    // Drawn after the grey body so that the needle lies on top. The body stays upright and only
    // the needle turns, and the restore below also undoes the pen style changed in there.
    drawRotatedScale(painter, angle);
    painter->restore();
}

// Draws around the current origin, so the caller must first translate to the centre. Angle 0
// points up and positive angles turn clockwise. The rotation is undone at the end, but the pen is
// left solid.
void RuntimeWidget::drawRotatedScale(QPainter *painter, double angle)
{
    painter->rotate(angle);
    const int length = scaledY(40);
    QPen pen = painter->pen();
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->drawLine(0, 0, 0, -length);

    pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    QPolygon head;
    head << QPoint(0, -length) << QPoint(-scaledX(7), scaledY(12) - length) << QPoint(scaledX(7), scaledY(12) - length)
         << QPoint(0, -length);
    QPainterPath path;
    path.addPolygon(head);
    painter->fillPath(path, pen.color());
    painter->drawPolygon(head);
    painter->rotate(-angle);
}

void RuntimeWidget::drawPolygonIndicator(QPainter *painter, QRect rect, double angle)
{
    const int w = scaledX(20);
    const int h = scaledY(25);
    const int t = scaledY(25);
    const int e = scaledX(14);
    QPolygon indicator;
    indicator << QPoint(-w, h) << QPoint(w, h) << QPoint(w, -h) << QPoint(w + e, -h) << QPoint(0, -h - t)
              << QPoint(-w - e, -h) << QPoint(-w, -h) << QPoint(-w, h);
    indicator.translate(0, t / 2);

    // The caller's pen colour becomes the fill, so it has to be read before the pen is replaced by
    // the black outline.
    const QColor kept = painter->pen().color();
    painter->save();
    painter->translate(rect.center());
    painter->setPen(QPen(Qt::black));
    painter->rotate(angle);
    painter->drawPolygon(indicator, Qt::OddEvenFill);
    QPainterPath path;
    path.addPolygon(indicator);
    painter->fillPath(path, kept);
    painter->restore();
}
