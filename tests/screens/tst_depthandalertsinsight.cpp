#include "alerts/alarmwidget.h"
#include "alerts/alertstate.h"
#include "devices/dimmingcontroller.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/serializablealertinfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupvalueinterface.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/unconfirmedchanges.h"
#include "support/barecentralsystem.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"
#include "support/textsweep.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Opening = std::function<QWidget *(BaseScreen *)>;

EnumPropertyInfo *enumInfo(const char *tree, const char *property, const QString &object)
{
    return qobject_cast<EnumPropertyInfo *>(
        ESDataInfoClass::getInstance()->getSetupPropertyInfo(QLatin1String(tree), QLatin1String(property), object));
}

ValuePropertyInfo *valueInfo(const char *property, const char *object)
{
    return qobject_cast<ValuePropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QLatin1String(property), QLatin1String(object)));
}

ES_Alerts *alerts()
{
    return ESDataClass::getInstance()->esAlerts;
}

// The junction box reports its alerts; an alert after none opens the list.
void report(int state)
{
    alerts()->setAllAlertsNormal();
    if (state != AlertState::Normal) {
        SerializableAlertInfo *alert = alerts()->getAlert(0);
        alert->setAlertText(QStringLiteral("Shallow Water-Depth Below Keel <"));
        alert->setAlertPriority(0);
        alert->setAlertCategory(1);
        alert->setAlertState(state);
    }
    emit alerts()->dataReceivedFromCommunication();
}

// The depth read-out of the runtime page shown.
OutlinedTextLabel *depthFigure(BaseScreen *window)
{
    for (auto *echogram : window->getRuntimeScreens()->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        if (echogram->depthLabel()->isVisible())
            return echogram->depthLabel();
    }
    return nullptr;
}

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QImage windowPicture(BaseScreen *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels the alert strip paints by itself, in the window: those that
// come out the same on two fills.
QList<QPoint> stripPixels(AlarmWidget *strip)
{
    QImage dark(strip->size(), QImage::Format_RGB32);
    dark.fill(QColor(1, 2, 3));
    strip->render(&dark);
    QImage light(strip->size(), QImage::Format_RGB32);
    light.fill(QColor(254, 253, 252));
    strip->render(&light);
    QList<QPoint> own;
    const QPoint origin = strip->mapTo(strip->window(), QPoint(0, 0));
    for (int y = 0; y < dark.height(); ++y) {
        for (int x = 0; x < dark.width(); ++x) {
            if (dark.pixel(x, y) == light.pixel(x, y))
                own << origin + QPoint(x, y);
        }
    }
    return own;
}

// How many of the strip's pixels the second picture shows otherwise than
// the first.
int stripPixelsChanged(AlarmWidget *strip, const QImage &before, const QImage &after)
{
    int changed = 0;
    for (const QPoint &at : stripPixels(strip))
        changed += before.pixel(at) != after.pixel(at) ? 1 : 0;
    return changed;
}

int lightOf(QRgb pixel)
{
    return qGray(pixel);
}

} // namespace

Q_DECLARE_METATYPE(Opening)

// The depth figure and the alert icons are what a crew looks for first: no
// panel that comes up by itself lies over them, at any digital font size and
// depth unit, and a panel in which the operator types a value leaves the page
// in sight around it, never brighter than the page was, with the alert icons
// drawn above it.
class tst_depthandalertsinsight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void alertListOpensClearOfTheDepth_data();
    void alertListOpensClearOfTheDepth();
    void openListFollowsTheFigure();
    void noticeLeavesDepthAndIconsInSight_data();
    void noticeLeavesDepthAndIconsInSight();
    void entryPanelShadesThePageAndKeepsTheIcons_data();
    void entryPanelShadesThePageAndKeepsTheIcons();
    void alertListWaitsForTheEntry();

private:
    void showRuntimePage(int fontSize, int unit, double metres);

    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    std::unique_ptr<BareCentralSystem> m_system;
};

void tst_depthandalertsinsight::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_window = showMainWindow(&m_dimming);
    QVERIFY(m_window);
    m_system = std::make_unique<BareCentralSystem>();
    // The clock's blinking colon changes the top bar between two pictures.
    m_window->clockTimer()->stop();
}

void tst_depthandalertsinsight::init()
{
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
    m_window->setBrightness(128, false);
    report(AlertState::Normal);
}

void tst_depthandalertsinsight::cleanup()
{
    BaseScreen *window = m_window.get();
    for (QWidget *panel : {static_cast<QWidget *>(window->getCustomDialog()),
                           static_cast<QWidget *>(window->getKeyBoardScreen()),
                           static_cast<QWidget *>(window->getPasswordWidget())})
        panel->hide();
    window->setNoCommunication(false);
    report(AlertState::Normal);
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
}

// A runtime page at that digital font size and depth unit, the depth on
// both channels.
void tst_depthandalertsinsight::showRuntimePage(int fontSize, int unit, double metres)
{
    EnumPropertyInfo *scales = enumInfo("es", "ScalesDepth", QStringLiteral("OptionsSetup"));
    QVERIFY(scales);
    scales->setCurrentIndex(unit);
    for (const QString &page : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        EnumPropertyInfo *size = enumInfo("ls", "DigitalFontSize", QStringLiteral("RuntimeScreenSetup") + page);
        QVERIFY(size);
        size->setCurrentIndex(fontSize);
    }
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    for (const char *depth : {"DepthTransducerCh1", "DepthTransducerCh2"}) {
        runtime->setPropertyValid(QLatin1String(depth), true);
        runtime->setProperty(depth, metres);
    }
    QMetaObject::invokeMethod(m_window.get(), "goToRuntimeScreen");
    m_window->getRuntimeScreens()->getRuntimePagesStack()->setCurrentIndex(0);
    QVERIFY(depthFigure(m_window.get()));
}

void tst_depthandalertsinsight::alertListOpensClearOfTheDepth_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("figure");
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    for (int size = 0; size < 4; ++size) {
        QTest::addRow("%s, 1000 m", sizes[size]) << size << 0 << 1000.0 << "1000";
        QTest::addRow("%s, 1575 ft", sizes[size]) << size << 1 << 480.06 << "1575";
        QTest::addRow("%s, 1000 fm", sizes[size]) << size << 2 << 1828.8 << "1000";
        QTest::addRow("%s, -99.9 m", sizes[size]) << size << 0 << -99.9 << "-99.9";
    }
}

// An alert after none opens the list by itself over the runtime page: every
// letter of the depth figure stays in sight.
void tst_depthandalertsinsight::alertListOpensClearOfTheDepth()
{
    QFETCH(int, fontSize);
    QFETCH(int, unit);
    QFETCH(double, metres);
    QFETCH(QString, figure);

    showRuntimePage(fontSize, unit, metres);
    OutlinedTextLabel *depth = depthFigure(m_window.get());
    QCOMPARE(depth->text(), figure);
    report(AlertState::ActiveUnacknowledged);
    AlarmWidget *list = m_window->getAlarmWidget();
    QVERIFY(list->isVisible());
    QVERIFY(list->isListOpen());
    const QStringList cuts = TextSweep::cuts(depth, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(TextSweep::noneCut(cuts), "the depth hidden, listed above");
    // Nor its plate, whatever the reading: the list keeps clear of its room.
    QVERIFY(!inWindow(list).intersects(inWindow(depth)));
    // The list itself is whole on the screen.
    QVERIFY(m_window->rect().contains(inWindow(list)));
}

// The open list moves with what it keeps clear of, and returns home where
// nothing is in its way.
void tst_depthandalertsinsight::openListFollowsTheFigure()
{
    showRuntimePage(0, 1, 480.06);
    report(AlertState::ActiveUnacknowledged);
    AlarmWidget *list = m_window->getAlarmWidget();
    QVERIFY(list->isListOpen());
    const QPoint home = list->homePosition();
    QCOMPARE(list->pos(), home);

    EnumPropertyInfo *size = enumInfo("ls", "DigitalFontSize", QStringLiteral("RuntimeScreenSetupA"));
    size->setCurrentIndex(3);
    OutlinedTextLabel *depth = depthFigure(m_window.get());
    QVERIFY(list->isListOpen());
    QVERIFY(!inWindow(list).intersects(inWindow(depth)));
    QVERIFY(list->pos() != home);

    // The setup side shows no depth figure.
    m_window->configButtonShortPress();
    QVERIFY(!depthFigure(m_window.get()));
    QCOMPARE(list->pos(), home);
    QMetaObject::invokeMethod(m_window.get(), "goToRuntimeScreen");
    QVERIFY(!inWindow(list).intersects(inWindow(depthFigure(m_window.get()))));

    // Closed, the strip is in the top bar at home, above the page.
    QMetaObject::invokeMethod(list, "closeClicked");
    QCOMPARE(list->pos(), home);
    QVERIFY(list->geometry().bottom() < depth->mapTo(m_window.get(), QPoint(0, 0)).y());
}

void tst_depthandalertsinsight::noticeLeavesDepthAndIconsInSight_data()
{
    QTest::addColumn<Opening>("open");
    QTest::newRow("a change not made") << Opening([](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
        return w->getCustomDialog();
    });
    QTest::newRow("changes of many kinds not made") << Opening([](BaseScreen *w) -> QWidget * {
        UnconfirmedChanges *changes = UnconfirmedChanges::instance();
        for (int n = 0; n < 3; ++n)
            emit changes->notConfirmed(QStringLiteral("SNR calibration: GoToManualDepthEntry"));
        for (int n = 0; n < 3; ++n)
            emit changes->confirmedLate(QStringLiteral("Automatic channel switching off"), QString());
        return w->getCustomDialog();
    });
    QTest::newRow("no communication") << Opening([](BaseScreen *w) -> QWidget * {
        w->setNoCommunication(true);
        return w->findChild<QWidget *>(QStringLiteral("no_comm_label"));
    });
    QTest::newRow("the longest notice") << Opening([](BaseScreen *w) -> QWidget * {
        w->getCustomDialog()->showDialog(
            QStringLiteral("Two transducers of the same frequency are positioned close to each other, might "
                           "interfere.\n If this is the case, activate the function 'Pinging Multiplexed' in ES "
                           "setup -> Main Setup. "),
            QStringLiteral("e"), 0);
        return w->getCustomDialog();
    });
}

// A notice, or the loss of the junction box, is said by itself over the
// runtime page at the largest digits, the alert icons showing: the figure
// and the icons stay in sight.
void tst_depthandalertsinsight::noticeLeavesDepthAndIconsInSight()
{
    QFETCH(Opening, open);

    showRuntimePage(3, 1, 480.06);
    report(AlertState::ActiveAcknowledged);
    AlarmWidget *strip = m_window->getAlarmWidget();
    QMetaObject::invokeMethod(strip, "closeClicked");
    const QImage before = windowPicture(m_window.get());
    QVERIFY(open(m_window.get())->isVisible());
    const QStringList cuts = TextSweep::cuts(depthFigure(m_window.get()), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(TextSweep::noneCut(cuts), "the depth hidden, listed above");
    QCOMPARE(stripPixelsChanged(strip, before, windowPicture(m_window.get())), 0);
}

void tst_depthandalertsinsight::entryPanelShadesThePageAndKeepsTheIcons_data()
{
    QTest::addColumn<Opening>("open");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("palette");

    const Opening alarmDepth = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
        return w->getKeyBoardScreen();
    };
    // Draft is protected: the password comes first.
    const Opening draft = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("Draft", "TransducerSetup1"));
        return w->getPasswordWidget();
    };
    QTest::newRow("alarm depth") << alarmDepth << 128 << int(Green);
    QTest::newRow("alarm depth, dimmed") << alarmDepth << 13 << int(Green);
    QTest::newRow("alarm depth, dimmed night palette") << alarmDepth << 13 << int(Pale_Yellow);
    QTest::newRow("alarm depth, darkest") << alarmDepth << 0 << int(Pale_Yellow);
    QTest::newRow("password for the draft") << draft << 128 << int(Green);
    QTest::newRow("password for the draft, dimmed night palette") << draft << 13 << int(Pale_Yellow);
}

// Around the keys the screen is no brighter than the page was there, at
// every pixel, and the alert icons are drawn as they were.
void tst_depthandalertsinsight::entryPanelShadesThePageAndKeepsTheIcons()
{
    QFETCH(Opening, open);
    QFETCH(int, brightness);
    QFETCH(int, palette);

    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    m_window->setBrightness(brightness, false);
    showRuntimePage(3, 1, 480.06);
    report(AlertState::ActiveAcknowledged);
    AlarmWidget *strip = m_window->getAlarmWidget();
    QMetaObject::invokeMethod(strip, "closeClicked");
    const QImage page = windowPicture(m_window.get());

    QWidget *panel = open(m_window.get());
    QVERIFY(panel->isVisible());
    const QImage shown = windowPicture(m_window.get());
    QRegion around(m_window->rect());
    for (QWidget *part : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            around -= inWindow(part);
    }
    qint64 lightBefore = 0;
    qint64 lightAfter = 0;
    int brighter = 0;
    for (const QRect &rect : around) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const int before = lightOf(page.pixel(x, y));
                const int after = lightOf(shown.pixel(x, y));
                lightBefore += before;
                lightAfter += after;
                brighter += after > before + 1 ? 1 : 0;
            }
        }
    }
    QVERIFY2(brighter == 0, qPrintable(QStringLiteral("%1 px brighter than the page").arg(brighter)));
    QVERIFY(lightAfter <= lightBefore);
    QVERIFY(strip->isVisible());
    QCOMPARE(stripPixelsChanged(strip, page, shown), 0);
    // The operator's entry reads whole, its words in the palette's colour.
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(panel, QString::fromLatin1(QTest::currentDataTag()))),
             "texts cut, listed above");
    const int paletteLight = lightOf(CustomColorDefinitions::getColor(palette).rgb());
    for (QLabel *words : panel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!words->isVisible())
            continue;
        const QImage drawn = words->grab().toImage();
        int lightest = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                lightest = qMax(lightest, lightOf(drawn.pixel(x, y)));
        }
        QVERIFY2(lightest > 0 && lightest <= paletteLight + 1, qPrintable(words->text()));
    }
}

// An alert comes while a value is typed: the list does not open over the
// entry, its icons are drawn above it, and a tap on them opens it. A list
// open when the operator starts typing goes back to its strip.
void tst_depthandalertsinsight::alertListWaitsForTheEntry()
{
    showRuntimePage(3, 1, 480.06);
    KeyBoardScreen *keyboard = m_window->getKeyBoardScreen();
    SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
    QVERIFY(keyboard->isVisible());
    const QImage typing = windowPicture(m_window.get());

    report(AlertState::ActiveAcknowledged);
    AlarmWidget *strip = m_window->getAlarmWidget();
    QVERIFY(strip->isVisible());
    QVERIFY(!strip->isListOpen());
    const QImage alerted = windowPicture(m_window.get());
    QVERIFY(!stripPixels(strip).isEmpty());
    QCOMPARE(stripPixelsChanged(strip, windowPicture(m_window.get()), alerted), 0);
    QVERIFY(stripPixelsChanged(strip, typing, alerted) > 0);
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(keyboard, QStringLiteral("typing, alert come"))),
             "the entry hidden, listed above");

    QTest::mouseClick(strip->findChild<QPushButton *>(QStringLiteral("indicatorButton")), Qt::LeftButton);
    QVERIFY(strip->isListOpen());
    QVERIFY(keyboard->isVisible());
    QMetaObject::invokeMethod(strip, "closeClicked");
    emit keyboard->keyboard()->keyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
    QVERIFY(!keyboard->isVisible());

    QTest::mouseClick(strip->findChild<QPushButton *>(QStringLiteral("indicatorButton")), Qt::LeftButton);
    QVERIFY(strip->isListOpen());
    SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
    QVERIFY(keyboard->isVisible());
    QVERIFY(!strip->isListOpen());
    const QImage reopened = windowPicture(m_window.get());
    QCOMPARE(stripPixelsChanged(strip, alerted, reopened), 0);
}

QTEST_MAIN(tst_depthandalertsinsight)
#include "tst_depthandalertsinsight.moc"
