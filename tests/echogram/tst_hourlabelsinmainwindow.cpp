#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "echogram/depthmarks.h"
#include "echogram/scalelabel.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "echogram/timemarks.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "screens/runtimewidgetes.h"
#include "support/shownmainwindow.h"
#include "support/shownpage.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QRect inked(const QLabel *label)
{
    return static_cast<const ScaleLabel *>(label)->inkedRect().translated(label->pos());
}

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    return rect.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

QImage grabbed(QWidget *widget, const QRect &rect)
{
    return widget->window()->grab(inWindow(widget, rect)).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the long ticks stand, oldest first: one under each hour label.
QList<int> longTicks(const TimeMarks *axis)
{
    QList<int> xs;
    for (const QLineF &tick : axis->ticks()) {
        if (int(std::lround(tick.y2() - tick.y1())) == axis->longTick())
            xs.append(int(std::floor(tick.x1())));
    }
    return xs;
}

// A depth figure as it stands over the echo, and the pixels it covers whole
// whatever lies beneath: minute ticks may pass under a figure on the lower
// edge, a label may not.
struct Figure
{
    SingleES_TransducerRuntimeWidget *echogram;
    QLabel *label;
    QImage before;
    QImage own;
};

Figure figureAsShown(SingleES_TransducerRuntimeWidget *echogram, QLabel *label)
{
    Figure figure{echogram, label, grabbed(echogram, label->geometry()), QImage()};
    QImage onBlack(label->size(), QImage::Format_RGB32);
    onBlack.fill(Qt::black);
    label->render(&onBlack, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage onWhite(label->size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    label->render(&onWhite, QPoint(), QRegion(), QWidget::DrawChildren);
    figure.own = QImage(label->size(), QImage::Format_Mono);
    for (int y = 0; y < label->height(); ++y) {
        for (int x = 0; x < label->width(); ++x)
            figure.own.setPixel(x, y, onBlack.pixel(x, y) == onWhite.pixel(x, y));
    }
    return figure;
}

int changedPixels(const Figure &figure)
{
    const QImage now = grabbed(figure.echogram, figure.label->geometry());
    int changed = 0;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x)
            changed += figure.own.pixelIndex(x, y) && now.pixel(x, y) != figure.before.pixel(x, y);
    }
    return changed;
}

} // namespace

// The hour labels of the live echograms in the real 800 x 480 window with its
// bottom bars shown, on a product with the two-echogram page, in every layout
// of the pages: page A's one echogram, page C's two stacked and side by side.
class tst_hourlabelsinmainwindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hoursStandOnTheirTicks_data();
    void hoursStandOnTheirTicks();

private:
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    // The echograms' clocks, which outlive each row: the next row's layout
    // changes lay their axes out anew before it sets the clocks again.
    QDateTime m_now;
    qint64 m_wall = 0;
};

void tst_hourlabelsinmainwindow::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_window = showMainWindow(&m_dimming);
    QVERIFY(m_window);
}

void tst_hourlabelsinmainwindow::cleanupTestCase()
{
    m_window.reset();
}

void tst_hourlabelsinmainwindow::hoursStandOnTheirTicks_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("split");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<bool>("bottomBars");

    for (const char *speed : {"12 hr", "24 hr"}) {
        QTest::addRow("one echogram, %s", speed) << "es_runtime_1" << QString() << speed << true;
        QTest::addRow("two stacked, %s", speed) << "es_runtime_3" << "Horizontal" << speed << true;
        QTest::addRow("side by side, %s", speed) << "es_runtime_3" << "Vertical" << speed << true;
    }
    // Without the bars the hours stand on the lower edge, just below the
    // figure 80.
    QTest::addRow("one echogram, 24 hr, no bars") << "es_runtime_1" << QString() << "24 hr" << false;
    QTest::addRow("one echogram, 12 hr, no bars") << "es_runtime_1" << QString() << "12 hr" << false;
}

// 16:00 comes in at the right edge, where the figures of the 100 m scale
// stand, and moves on. With its tick at the edge and 40 px in, every hour
// drawn stands within 30 px of its own tick, whole, with a character's width
// of echo at least between it and the next hour or a figure beside, above or
// below it, over no bar and no figure pixel; and once clear of the figures
// 16:00 itself is drawn on its tick.
void tst_hourlabelsinmainwindow::hoursStandOnTheirTicks()
{
    QFETCH(QString, area);
    QFETCH(QString, split);
    QFETCH(QString, speed);
    QFETCH(bool, bottomBars);

    RuntimeScreens *runtime = m_window->getRuntimeScreens();
    auto *page = m_window->findChild<RuntimeWidgetES *>(area);
    QVERIFY(page);
    if (!split.isEmpty()) {
        auto *setting = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("ls"), QStringLiteral("EchogramSplit"), QStringLiteral("RuntimeScreenSetupC")));
        QVERIFY(setting);
        setting->setCurrentValue(split);
    }
    QVERIFY(showPageOf(page));
    if (bottomBars)
        runtime->showBottomInfo();
    else
        runtime->hideBottomInfo();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget *> bars;
    for (QWidget *bar : runtime->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^es_rt_BottomBar")))) {
        if (bar->isVisible())
            bars << bar;
    }
    QCOMPARE(!bars.isEmpty(), bottomBars);

    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    QDateTime &now = m_now;
    qint64 &wall = m_wall;
    now = QDateTime(QDate(2026, 5, 4), QTime(15, 59, 59), Qt::UTC);
    wall = now.toMSecsSinceEpoch();
    QList<SingleES_TransducerRuntimeWidget *> timed;
    QList<Figure> figures;
    for (SingleES_TransducerRuntimeWidget *echogram : page->getEchograms()) {
        if (!echogram->isVisible())
            continue;
        // The range is shown at once with the auto functions off.
        echogram->slotChangeAutoFunctionsOn(1);
        echogram->slotChangeDepthRange(4);
        echogram->slotChangeTimeRange(speed);
        TimeMarks *axis = echogram->timeMarks();
        axis->setDisplayTimeSource([this] { return m_now; });
        axis->setWallClockSource([this] { return m_wall; });
        axis->resizeTimeMarks(echogram->width(), echogram->height());
        QImage echo(echogram->size(), QImage::Format_RGB32);
        echo.fill(QColor(40, 120, 252));
        echogram->renderedImageReady(echo);
        if (axis->labelsVisible())
            timed << echogram;
    }
    QCOMPARE(timed.size(), split == QLatin1String("Vertical") ? 2 : 1);
    for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(timed)) {
        for (QLabel *label : echogram->depthMarks()->rightLabels()) {
            if (label->isVisible())
                figures << figureAsShown(echogram, label);
        }
    }
    QVERIFY(figures.size() >= 4 * timed.size());

    const auto advance = [&](qint64 ms) {
        now = now.addMSecs(ms);
        wall += ms;
        for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(timed))
            echogram->timeMarks()->updateAndMove();
    };
    // The tick of 16:00, the newest long one.
    const auto newHourTick = [](SingleES_TransducerRuntimeWidget *echogram) {
        const QList<int> ticks = longTicks(echogram->timeMarks());
        return ticks.isEmpty() ? -1 : ticks.last();
    };
    const auto faultsWhere = [&](const QString &where) {
        QStringList faults;
        int drawn = 0;
        for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(timed)) {
            const QList<QLabel *> hours = echogram->timeMarks()->labels();
            const QList<int> ticks = longTicks(echogram->timeMarks());
            if (hours.size() != ticks.size()) {
                faults << where + QStringLiteral("hours and long ticks do not pair");
                continue;
            }
            const QLabel *newer = nullptr;
            for (int i = hours.size() - 1; i >= 0; --i) {
                const QLabel *hour = hours.at(i);
                if (!hour->isVisible())
                    continue;
                ++drawn;
                const QString what = where + hour->text() + QStringLiteral(" ");
                const int offTick = qAbs(hour->x() + hour->width() / 2 - ticks.at(i));
                if (offTick > 30)
                    faults << what + QStringLiteral("%1 px from its tick").arg(offTick);
                if (hour->x() < 0 || hour->geometry().right() >= echogram->width())
                    faults << what + QStringLiteral("cut at x %1").arg(hour->x());
                // The row the marks' plates keep above.
                if (hour->y() != echogram->timeMarks()->labelTop())
                    faults << what + QStringLiteral("at y %1, the hours taken to stand at y %2")
                                         .arg(hour->y())
                                         .arg(echogram->timeMarks()->labelTop());
                for (const QWidget *bar : qAsConst(bars)) {
                    if (inWindow(echogram, hour->geometry()).intersects(inWindow(bar, bar->rect())))
                        faults << what + QStringLiteral("over ") + bar->objectName();
                }
                const int character = hour->fontMetrics().horizontalAdvance(QLatin1Char('0'));
                if (newer) {
                    const int background = inked(newer).left() - inked(hour).right() - 1;
                    if (background < character)
                        faults << what + QStringLiteral("%1 px from ").arg(background) + newer->text();
                }
                newer = hour;
                const QRect ink = inked(hour);
                for (const Figure &figure : qAsConst(figures)) {
                    const QRect shape = inked(figure.label);
                    if (figure.echogram != echogram)
                        continue;
                    // Beside it, above or below.
                    const int across = qMax(shape.left() - ink.right(), ink.left() - shape.right()) - 1;
                    const int down = qMax(shape.top() - ink.bottom(), ink.top() - shape.bottom()) - 1;
                    if (qMax(across, down) < character)
                        faults << what + QStringLiteral("%1 px from ").arg(qMax(across, down)) + figure.label->text();
                }
            }
        }
        for (const Figure &figure : qAsConst(figures)) {
            if (const int changed = changedPixels(figure))
                faults << where + QStringLiteral("%1 pixels of %2 changed").arg(changed).arg(figure.label->text());
        }
        if (drawn == 0)
            faults << where + QStringLiteral("no hour drawn");
        return faults;
    };

    advance(1000);
    QList<QPointer<QLabel>> newHours;
    for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(timed)) {
        QCOMPARE(newHourTick(echogram), echogram->width());
        newHours << echogram->timeMarks()->labels().last();
        QCOMPARE(newHours.last()->text(), QStringLiteral("16:00"));
    }
    QStringList faults = faultsWhere(QStringLiteral("tick at the edge: "));

    const double pixelsPerSecond = timed.first()->timeMarks()->pixelsPerSecond();
    const qint64 stepMs = qMin<qint64>(10000, qint64(1000 / pixelsPerSecond));
    const auto allIn = [&](int pixels) {
        for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(timed)) {
            if (newHourTick(echogram) > echogram->width() - pixels)
                return false;
        }
        return true;
    };
    // Steps enough for the axis to move some hundred pixels.
    const int steps = int(400 / pixelsPerSecond * 1000 / stepMs);
    for (int step = 0; step < steps && !allIn(40); ++step)
        advance(stepMs);
    QVERIFY(allIn(40));
    faults << faultsWhere(QStringLiteral("tick 40 px in: "));

    // Past the figures 16:00 is drawn on its tick.
    const auto newHourDrawn = [&] {
        for (const QPointer<QLabel> &hour : qAsConst(newHours)) {
            if (!hour || !hour->isVisible())
                return false;
        }
        return true;
    };
    for (int step = 0; step < steps && !newHourDrawn(); ++step)
        advance(stepMs);
    QVERIFY(newHourDrawn());
    faults << faultsWhere(QStringLiteral("past the figures: "));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_hourlabelsinmainwindow)
#include "tst_hourlabelsinmainwindow.moc"
