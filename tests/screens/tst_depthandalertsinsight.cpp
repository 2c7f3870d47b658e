#include "alerts/alarmwidget.h"
#include "alerts/alertstate.h"
#include "devices/dimmingcontroller.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/serializablealertinfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setupenuminterface.h"
#include "presentation/setupvalueinterface.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "setup/brightnesssliderwrapper.h"
#include "settings/unconfirmedchanges.h"
#include "support/barecentralsystem.h"
#include "support/depthfigures.h"
#include "support/paneltouches.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"
#include "support/textsweep.h"
#include "support/timerdriver.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/passwordwidget.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/keyeventinfo.h"
#include "widgets/longpressmenuscreen.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/systemresetdialog.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/unconfirmedchangenotice.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QStackedWidget>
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

double meanLight(const QImage &picture, const QRegion &area)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (const QRect &rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                sum += lightOf(picture.pixel(x, y));
                ++count;
            }
        }
    }
    return count > 0 ? double(sum) / double(count) : 0.0;
}

// What a panel shows of its own: its parts shown, in the window.
QRegion panelArea(QWidget *panel)
{
    QRegion area;
    for (QWidget *part : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            area += inWindow(part);
    }
    return area;
}

// How many of the pixels a widget paints by itself (those that come out the
// same on two fills) the window shows otherwise: something lies over them.
int ownPixelsHidden(QWidget *widget, const QImage &window)
{
    QImage dark(widget->size(), QImage::Format_RGB32);
    dark.fill(QColor(1, 2, 3));
    widget->render(&dark, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage light(widget->size(), QImage::Format_RGB32);
    light.fill(QColor(254, 253, 252));
    widget->render(&light, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    int hidden = 0;
    for (int y = 0; y < dark.height(); ++y) {
        for (int x = 0; x < dark.width(); ++x) {
            if (dark.pixel(x, y) == light.pixel(x, y) && window.pixel(origin + QPoint(x, y)) != dark.pixel(x, y))
                ++hidden;
        }
    }
    return hidden;
}

// Counts the paint events of one widget and of those over it, with the area
// each asked for.
struct PaintCounter : QObject
{
    QWidget *beneath = nullptr;
    QRegion painted;
    int overPaints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == beneath)
                painted += static_cast<QPaintEvent *>(event)->region();
            else
                ++overPaints;
        }
        return false;
    }
};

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
    void alertListOpensAsTheEntryCloses_data();
    void alertListOpensAsTheEntryCloses();
    void entryLeftOpenIsGivenUpByTheReturn_data();
    void entryLeftOpenIsGivenUpByTheReturn();
    void entryLeftOpenOnTheLivePageIsGivenUp_data();
    void entryLeftOpenOnTheLivePageIsGivenUp();
    void fingerOnTheChooserAsTheReturnComesTakesNothing();
    void questionLeftOpenWaitsForTheCrew();
    void alertListOverSetupPagesLeavesTheTopBarDepth_data();
    void alertListOverSetupPagesLeavesTheTopBarDepth();
    void entryPanelsAtNightNoBrighterThanThePage_data();
    void entryPanelsAtNightNoBrighterThanThePage();
    void choosersAtNightNoBrighterThanThePage_data();
    void choosersAtNightNoBrighterThanThePage();
    void promptBandLeavesNothingOfThePageBeside();
    void entryPanelPaintsNothingOfThePageBeneathAgain_data();
    void entryPanelPaintsNothingOfThePageBeneathAgain();
    void gainValueStandsWholeOverTheHalves();
    void alertListAndWhatIsSaidLeaveEachOtherWhole_data();
    void alertListAndWhatIsSaidLeaveEachOtherWhole();
    void noticeAndNoCommunicationLeaveEachOtherWhole_data();
    void noticeAndNoCommunicationLeaveEachOtherWhole();
    void versionWarningAndWhatStandsLeaveEachOtherWhole_data();
    void versionWarningAndWhatStandsLeaveEachOtherWhole();
    void noticeLeavesTheCalibrationWizardWhole_data();
    void noticeLeavesTheCalibrationWizardWhole();
    void calibrationWizardTakesTouchesOnItsPanelOnly_data();
    void calibrationWizardTakesTouchesOnItsPanelOnly();
    void noticeStandingAsTheWizardComesStaysAbove_data();
    void noticeStandingAsTheWizardComesStaysAbove();
    void calibrationWizardLeavesTheDepthTilesInSight_data();
    void calibrationWizardLeavesTheDepthTilesInSight();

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
    // Every page shows its settings as the program's start shows them, so
    // that any one test may run first.
    ESDataInfoClass::getInstance()->setupDataInfo()->updateGUIRecursively();
    ESDataInfoClass::getInstance()->localSetupDataInfo()->updateGUIRecursively();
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
    // A notice left unanswered comes back by itself in a later test.
    if (window->getCustomDialog()->isVisible())
        QMetaObject::invokeMethod(window->getCustomDialog(), "on_ok_btn_clicked");
    for (QWidget *panel : {static_cast<QWidget *>(window->getCustomDialog()),
                           static_cast<QWidget *>(window->getKeyBoardScreen()),
                           static_cast<QWidget *>(window->getPasswordWidget()),
                           static_cast<QWidget *>(window->getSetupLongPressMenu()),
                           window->findChild<QWidget *>(QStringLiteral("long_press_menu"))})
        panel->hide();
    window->setNoCommunication(false);
    window->hideWarningMessage();
    window->inactivityTimer()->setInterval(120000);
    delete window->findChild<SystemResetDialog *>();
    report(AlertState::Normal);
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    // Logged out again: the next draft asks the password.
    QMetaObject::invokeMethod(window->getPasswordWidget(), "reset");
    // A keyboard that closed by itself swallows taps a while, and one hidden
    // here still counts its quiet spell: neither is the next test's.
    for (QVirtualKeyboard *keys : {window->getKeyBoardScreen()->keyboard(), window->getPasswordWidget()->keyboard()}) {
        TimerDriver::fire(keys->tapGuardTimer());
        keys->idleTimer()->stop();
    }
    window->getPasswordWidget()->passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::defaultAccessPasswordHash());
    enumInfo("ls", "EchoColour", QStringLiteral("RuntimeScreenSetupA"))->setCurrentIndex(0);
    ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup()->setStatus(0);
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
    DepthFigures::showDepth(metres);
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
// letter of the depth figure, of the line naming it and of its unit stays in
// sight, and a tile's value beside them is covered whole or not at all.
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
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
    QVERIFY2(TextSweep::noneCut(DepthFigures::partlyCovered(m_window.get(), list, state)), "listed above");
    // Nor their plates, whatever the reading: the list keeps clear of their room.
    for (QWidget *figure : DepthFigures::shown(m_window.get()))
        QVERIFY2(!inWindow(list).intersects(inWindow(figure)), qPrintable(figure->objectName()));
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

    // The setup side shows the depth in its top bar alone: the list stands
    // right below the bar.
    m_window->configButtonShortPress();
    QVERIFY(!depthFigure(m_window.get()));
    QWidget *topBarDepth = m_window->findChild<QWidget *>(QStringLiteral("title_label_left"));
    QVERIFY(!inWindow(list).intersects(inWindow(topBarDepth)));
    QCOMPARE(list->x(), home.x());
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
    // Six lines, the longest said: three kinds not made, each naming one and
    // counting the rest.
    QTest::newRow("changes of three kinds not made") << Opening([](BaseScreen *w) -> QWidget * {
        UnconfirmedChanges *changes = UnconfirmedChanges::instance();
        // What earlier rows left unread is read first.
        emit changes->refused(QStringLiteral("Range Fwd 150 m"));
        QMetaObject::invokeMethod(w->getCustomDialog(), "on_cancel_btn_clicked");
        for (int n = 0; n < 3; ++n) {
            emit changes->refused(QStringLiteral("SNR calibration: GoToManualDepthEntry"));
            emit changes->refusedWhileBusy(QStringLiteral("Mark of 21:57:32"));
            emit changes->notConfirmed(QStringLiteral("Automatic channel switching off"));
        }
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
// runtime page at the largest digits, the alert icons showing: the figure,
// the line naming it and the icons stay in sight, and what is said reads
// whole, set smaller where no width of the box finds room.
void tst_depthandalertsinsight::noticeLeavesDepthAndIconsInSight()
{
    QFETCH(Opening, open);

    showRuntimePage(3, 1, 480.06);
    report(AlertState::ActiveAcknowledged);
    AlarmWidget *strip = m_window->getAlarmWidget();
    QMetaObject::invokeMethod(strip, "closeClicked");
    const QImage before = windowPicture(m_window.get());
    QWidget *opened = open(m_window.get());
    QVERIFY(opened->isVisible());
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
    if (auto *box = qobject_cast<CustomDialog *>(opened))
        opened = box->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    QVERIFY2(TextSweep::noneCut(DepthFigures::partlyCovered(m_window.get(), opened, state)), "listed above");
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(opened, state)), "what is said cut, listed above");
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
// open when the operator starts typing goes back to its strip, and comes
// back when the entry is done.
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
    emit keyboard->keyboard()->keyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
    QTRY_VERIFY(strip->isListOpen());
}

using Ending = std::function<void(BaseScreen *)>;
Q_DECLARE_METATYPE(Ending)

namespace {

QPushButton *keyWithText(QWidget *keys, const QString &text)
{
    for (QPushButton *key : keys->findChildren<QPushButton *>()) {
        if (key->isVisible() && key->text() == text)
            return key;
    }
    return nullptr;
}

} // namespace

void tst_depthandalertsinsight::alertListOpensAsTheEntryCloses_data()
{
    QTest::addColumn<Opening>("open");
    QTest::addColumn<Ending>("end");
    const Opening alarmDepth = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
        return w->getKeyBoardScreen();
    };
    QTest::newRow("Cancel") << alarmDepth << Ending([](BaseScreen *w) {
        PanelTouches::tap(keyWithText(w->getKeyBoardScreen(), QStringLiteral("Cancel")));
    });
    // A value in range in every unit: one out of range is refused with a
    // notice, which the list would wait for.
    QTest::newRow("a value entered") << alarmDepth << Ending([](BaseScreen *w) {
        w->getKeyBoardScreen()->keyboard()->slotSetText(QString());
        PanelTouches::tap(keyWithText(w->getKeyBoardScreen(), QStringLiteral("5")));
        PanelTouches::tap(keyWithText(w->getKeyBoardScreen(), QStringLiteral("Enter")));
    });
    // The quiet spell runs out, as 15 s after the last key.
    QTest::newRow("left untouched") << alarmDepth << Ending([](BaseScreen *w) {
        QMetaObject::invokeMethod(w->getKeyBoardScreen()->keyboard()->idleTimer(), "timeout");
    });
    // The draft asks the password first.
    QTest::newRow("logged in") << Opening([](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("Draft", "TransducerSetup1"));
        return w->getPasswordWidget();
    }) << Ending([](BaseScreen *w) {
        PasswordWidget *password = w->getPasswordWidget();
        password->passwordSetup()->setAccessPasswordHash(
            AccessPasswordSetup::hashPassword(QStringLiteral("q"), QByteArray(16, 's'), 10000));
        PanelTouches::tap(keyWithText(password, QStringLiteral("q")));
        PanelTouches::tap(keyWithText(password, QStringLiteral("Enter")));
        QVERIFY(PasswordWidget::isLoggedIn());
        QMetaObject::invokeMethod(password, "reset");
    });
    // A value picked from a chooser is entered as one typed.
    const Opening chooser = [](BaseScreen *w) -> QWidget * {
        SetupLongPressScreen *panel = w->getSetupLongPressMenu();
        panel->setPropertyName(QStringLiteral("Range"));
        panel->setOptions({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100")}, QStringLiteral("m"));
        panel->show();
        panel->raise();
        return panel;
    };
    QTest::newRow("a value chosen") << chooser << Ending([](BaseScreen *w) {
        QWidget *panel = w->getSetupLongPressMenu();
        panel->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(1);
        PanelTouches::tap(panel->findChild<QPushButton *>(QStringLiteral("ok_btn")));
    });
    QTest::newRow("a chooser cancelled") << chooser << Ending([](BaseScreen *w) {
        PanelTouches::tap(w->getSetupLongPressMenu()->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")));
    });
}

// An alert that comes while the operator types or chooses a value opens its
// list as soon as the entry is done, however it ends: as it would have opened
// without the entry.
void tst_depthandalertsinsight::alertListOpensAsTheEntryCloses()
{
    QFETCH(Opening, open);
    QFETCH(Ending, end);

    m_window->configButtonShortPress();
    m_window->findChild<QPushButton *>(QStringLiteral("es_alert_setup_btn"))->click();
    QWidget *panel = open(m_window.get());
    QVERIFY(panel->isVisible());
    report(AlertState::ActiveUnacknowledged);
    AlarmWidget *list = m_window->getAlarmWidget();
    QVERIFY(list->isVisible());
    QVERIFY(!list->isListOpen());
    // Its icons in sight above the entry meanwhile.
    QCOMPARE(ownPixelsHidden(list, windowPicture(m_window.get())), 0);

    end(m_window.get());
    QVERIFY(!m_window->isEntryOpen());
    QTRY_VERIFY(list->isListOpen());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), QString::fromLatin1(QTest::currentDataTag()))),
             "the depth hidden, listed above");

    // An alert gone before the entry ends opens nothing.
    QMetaObject::invokeMethod(list, "closeClicked");
    report(AlertState::Normal);
    open(m_window.get());
    report(AlertState::ActiveUnacknowledged);
    report(AlertState::Normal);
    end(m_window.get());
    QCoreApplication::processEvents();
    QVERIFY(!list->isVisible());
    QVERIFY(!list->isListOpen());
}

using Reading = std::function<QString()>;
Q_DECLARE_METATYPE(Reading)

void tst_depthandalertsinsight::entryLeftOpenIsGivenUpByTheReturn_data()
{
    QTest::addColumn<Opening>("open");
    // What the entry would change, were it applied.
    QTest::addColumn<Reading>("setting");

    EnumPropertyInfo *vessel = enumInfo("es", "VesselImage", QStringLiteral("OptionsSetup"));
    QTest::newRow("vessel image chooser, another picked") << Opening([vessel](BaseScreen *w) -> QWidget * {
        SetupEnumInterface::getInstance()->openLongPressDialogFor(vessel);
        auto *list = w->getSetupLongPressMenu()->findChild<QListWidget *>(QStringLiteral("listWidget"));
        list->setCurrentRow((vessel->currentIndex() + 1) % list->count());
        return w->getSetupLongPressMenu();
    }) << Reading([vessel] { return vessel->text(); });
    ValuePropertyInfo *alarm = valueInfo("AlarmShallow", "AlertSetup");
    QTest::newRow("number keyboard, a value typed") << Opening([alarm](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(alarm);
        PanelTouches::tap(keyWithText(w->getKeyBoardScreen(), QStringLiteral("5")));
        return w->getKeyBoardScreen();
    }) << Reading([alarm] { return alarm->text(); });
    // The notice over the keys stops their quiet spell: the panel stays.
    ValuePropertyInfo *draft = valueInfo("Draft", "TransducerSetup1");
    QTest::newRow("password panel under its wrong password") << Opening([draft](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(draft);
        PanelTouches::tap(keyWithText(w->getPasswordWidget(), QStringLiteral("w")));
        PanelTouches::tap(keyWithText(w->getPasswordWidget(), QStringLiteral("Enter")));
        return w->getCustomDialog()->isVisible() ? w->getPasswordWidget() : nullptr;
    }) << Reading([draft] { return draft->text() + (PasswordWidget::isLoggedIn() ? " logged in" : ""); });
    QTest::newRow("system options") << Opening([](BaseScreen *w) -> QWidget * {
        QMetaObject::invokeMethod(w->findChild<QWidget *>(QStringLiteral("es_setup_setup")), "on_reset_btn_clicked");
        return w->findChild<SystemResetDialog *>();
    }) << Reading([] { return QString(); });
    QTest::newRow("runtime long-press menu") << Opening([](BaseScreen *w) -> QWidget * {
        QWidget *menu = w->findChild<QWidget *>(QStringLiteral("long_press_menu"));
        menu->show();
        menu->raise();
        return menu;
    }) << Reading([] { return QString(); });
}

// An entry left open on the setup side: 120 s after the last touch the unit
// goes back to the live page and gives the entry up as its Cancel would.
// Nothing it held is applied, nothing of it stands over the page, the depth
// reads whole, and an alarm raised then opens its list.
void tst_depthandalertsinsight::entryLeftOpenIsGivenUpByTheReturn()
{
    QFETCH(Opening, open);
    QFETCH(Reading, setting);

    showRuntimePage(3, 1, 480.06);
    m_window->configButtonShortPress();
    m_window->findChild<QPushButton *>(QStringLiteral("es_es_setup_btn"))->click();
    const QString before = setting();
    // The system options go for good.
    const QPointer<QWidget> panel = open(m_window.get());
    QVERIFY(panel && panel->isVisible());
    QVERIFY(m_window->isEntryOpen());
    QSignalSpy beeps(m_window.get(), &BaseScreen::buzzerTouchBeep);

    QTimer *inactivity = m_window->inactivityTimer();
    QVERIFY(inactivity->isActive());
    inactivity->setInterval(50);
    QTRY_VERIFY(m_window->getRuntimeScreens()->isVisible());
    QVERIFY(!panel || !panel->isVisible());
    QVERIFY(!m_window->isEntryOpen());
    QVERIFY(!m_window->getCustomDialog()->isVisible());
    QCOMPARE(setting(), before);
    QCOMPARE(beeps.count(), 0);
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");

    report(AlertState::ActiveUnacknowledged);
    QTRY_VERIFY(m_window->getAlarmWidget()->isListOpen());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
}

void tst_depthandalertsinsight::entryLeftOpenOnTheLivePageIsGivenUp_data()
{
    QTest::addColumn<Opening>("open");
    QTest::addColumn<Reading>("setting");

    EnumPropertyInfo *range = enumInfo("es", "Range", QStringLiteral("TransducerSetup1"));
    QTest::newRow("Range chooser, another picked") << Opening([range](BaseScreen *w) -> QWidget * {
        SetupEnumInterface::getInstance()->openLongPressDialogFor(range);
        auto *list = w->getSetupLongPressMenu()->findChild<QListWidget *>(QStringLiteral("listWidget"));
        list->setCurrentRow((range->currentIndex() + 1) % list->count());
        return w->getSetupLongPressMenu();
    }) << Reading([range] { return range->text(); });
    ValuePropertyInfo *alarm = valueInfo("AlarmShallow", "AlertSetup");
    QTest::newRow("number keyboard, a value typed") << Opening([alarm](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(alarm);
        PanelTouches::tap(keyWithText(w->getKeyBoardScreen(), QStringLiteral("5")));
        return w->getKeyBoardScreen();
    }) << Reading([alarm] { return alarm->text(); });
    QTest::newRow("runtime long-press menu") << Opening([](BaseScreen *w) -> QWidget * {
        auto *menu = w->findChild<LongPressMenuScreen *>(QStringLiteral("long_press_menu"));
        menu->showOptions(QStringLiteral("Reset;Change;Default:5"), QStringLiteral("Gain"));
        menu->show();
        menu->raise();
        return menu;
    }) << Reading([] { return QString(); });
}

// An entry left open over the live page itself: 120 s after the last touch
// it is given up as its Cancel would, the page left as it stands, and an
// alarm raised then opens its list. With nothing left open there the period
// does not run.
void tst_depthandalertsinsight::entryLeftOpenOnTheLivePageIsGivenUp()
{
    QFETCH(Opening, open);
    QFETCH(Reading, setting);

    showRuntimePage(3, 1, 480.06);
    QStackedWidget *pages = m_window->getRuntimeScreens()->getRuntimePagesStack();
    pages->setCurrentIndex(1);
    QVERIFY(depthFigure(m_window.get()));
    QTimer *inactivity = m_window->inactivityTimer();
    QVERIFY(!inactivity->isActive());
    const QString before = setting();
    QWidget *panel = open(m_window.get());
    QVERIFY(panel->isVisible());
    QVERIFY(inactivity->isActive());
    QSignalSpy beeps(m_window.get(), &BaseScreen::buzzerTouchBeep);
    auto *sides = m_window->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"));
    QSignalSpy turned(sides, &QStackedWidget::currentChanged);
    QSignalSpy pageTurned(pages, &QStackedWidget::currentChanged);

    inactivity->setInterval(50);
    QTRY_VERIFY(!panel->isVisible());
    QVERIFY(!m_window->isEntryOpen());
    QVERIFY(!inactivity->isActive());
    QCOMPARE(setting(), before);
    QCOMPARE(beeps.count(), 0);
    QCOMPARE(turned.count() + pageTurned.count(), 0);
    QCOMPARE(pages->currentIndex(), 1);
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");

    report(AlertState::ActiveUnacknowledged);
    QTRY_VERIFY(m_window->getAlarmWidget()->isListOpen());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
}

// A finger resting on a chooser's row as the 120 s run out: the chooser goes
// from under it, and neither its lift nor a bounce after it acts on the row
// or on the live page that took its place; the chooser's setting stays.
void tst_depthandalertsinsight::fingerOnTheChooserAsTheReturnComesTakesNothing()
{
    showRuntimePage(3, 1, 480.06);
    QStackedWidget *pages = m_window->getRuntimeScreens()->getRuntimePagesStack();
    m_window->configButtonShortPress();
    m_window->findChild<QPushButton *>(QStringLiteral("es_es_setup_btn"))->click();
    EnumPropertyInfo *vessel = enumInfo("es", "VesselImage", QStringLiteral("OptionsSetup"));
    const QString before = vessel->text();
    SetupEnumInterface::getInstance()->openLongPressDialogFor(vessel);
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    QVERIFY(chooser->isVisible());
    auto *list = chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
    const int row = (vessel->currentIndex() + 1) % list->count();
    const QRect rect = list->visualItemRect(list->item(row));
    const QPoint at = list->viewport()->mapTo(m_window.get(), rect.center());

    // The press starts the period anew: it runs out with the finger down.
    m_window->inactivityTimer()->setInterval(50);
    QWindow *handle = m_window->windowHandle();
    ulong time = 500000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time);
    QTRY_VERIFY(m_window->getRuntimeScreens()->isVisible());
    QVERIFY(!chooser->isVisible());
    m_window->inactivityTimer()->setInterval(120000);
    const int page = pages->currentIndex();
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time += 2000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time += 150);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time += 60);
    QCoreApplication::processEvents();

    QCOMPARE(vessel->text(), before);
    QVERIFY(!m_window->isEntryOpen());
    QVERIFY(!m_window->getCustomDialog()->isVisible());
    QVERIFY(m_window->getRuntimeScreens()->isVisible());
    QCOMPARE(pages->currentIndex(), page);
}

// A question left unanswered on the setup side is the crew's to answer: the
// return to the live page answers it neither way, and leaves the depth whole.
void tst_depthandalertsinsight::questionLeftOpenWaitsForTheCrew()
{
    showRuntimePage(3, 1, 480.06);
    m_window->configButtonShortPress();
    QObject asker;
    int yes = 0;
    int no = 0;
    CustomDialog *box = m_window->getCustomDialog();
    box->ask(&asker, QStringLiteral("Do you want to turn off the auto functions?"), QStringLiteral("q"), 0,
             [&yes] { ++yes; }, [&no] { ++no; });
    QVERIFY(box->isVisible());

    m_window->inactivityTimer()->setInterval(50);
    QTRY_VERIFY(m_window->getRuntimeScreens()->isVisible());
    QVERIFY(box->isVisible());
    QCOMPARE(box->openRequestAsker(), &asker);
    QCOMPARE(yes + no, 0);
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), QStringLiteral("question left open"))),
             "the depth hidden, listed above");
    box->withdraw(&asker);
}

void tst_depthandalertsinsight::alertListOverSetupPagesLeavesTheTopBarDepth_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("page");
    QTest::newRow("feet, alert setup") << 1 << 480.06 << "DBT: 1575 ft" << "es_alert_setup_btn";
    QTest::newRow("fathoms, alert setup") << 2 << 1828.8 << "DBT: 1000 fm" << "es_alert_setup_btn";
    QTest::newRow("metres, alert setup") << 0 << 1234.0 << "DBT: 1234.0 m" << "es_alert_setup_btn";
    QTest::newRow("feet, ES setup") << 1 << 480.06 << "DBT: 1575 ft" << "es_es_setup_btn";
    QTest::newRow("feet, menu") << 1 << 480.06 << "DBT: 1575 ft" << "";
}

// Over the setup side the top bar's depth is the depth the crew reads: the
// list that opens by itself leaves it whole.
void tst_depthandalertsinsight::alertListOverSetupPagesLeavesTheTopBarDepth()
{
    QFETCH(int, unit);
    QFETCH(double, metres);
    QFETCH(QString, depth);
    QFETCH(QString, page);

    showRuntimePage(3, unit, metres);
    m_window->configButtonShortPress();
    if (!page.isEmpty())
        m_window->findChild<QPushButton *>(page)->click();
    auto *topBar = m_window->findChild<QLabel *>(QStringLiteral("title_label_left"));
    QCOMPARE(topBar->text().simplified(), depth);
    report(AlertState::ActiveUnacknowledged);
    AlarmWidget *list = m_window->getAlarmWidget();
    QVERIFY(list->isListOpen());
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(topBar, state)), "the depth hidden, listed above");
    QVERIFY(!inWindow(list).intersects(inWindow(topBar)));
    QVERIFY(m_window->rect().contains(inWindow(list)));
}

void tst_depthandalertsinsight::entryPanelsAtNightNoBrighterThanThePage_data()
{
    QTest::addColumn<Opening>("open");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("palette");

    const Opening numbers = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
        return w->getKeyBoardScreen();
    };
    // A setup's name is typed in letters.
    const Opening letters = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
        w->getKeyBoardScreen()->keyboard()->setLayout(QStringLiteral("Alphabetical"));
        return w->getKeyBoardScreen();
    };
    const Opening password = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("Draft", "TransducerSetup1"));
        return w->getPasswordWidget();
    };
    // The night preset at 1 %, and by day.
    QTest::newRow("number keyboard, night 1 %") << numbers << "3" << 3 << int(Pale_Yellow);
    QTest::newRow("letter keyboard, night 1 %") << letters << "q" << 3 << int(Pale_Yellow);
    QTest::newRow("password panel, night 1 %") << password << "q" << 3 << int(Pale_Yellow);
    QTest::newRow("number keyboard, twilight") << numbers << "3" << 76 << int(Pale_Green);
    QTest::newRow("letter keyboard, day") << letters << "q" << 205 << int(Yellow);
    QTest::newRow("password panel, day") << password << "q" << 205 << int(Bright_Green);
}

// Over the live page dimmed for the night every entry panel is about as dark
// as the page it stands over, its keys and a typed value in the palette's
// colour, dimmed alike, and still read on their faces.
void tst_depthandalertsinsight::entryPanelsAtNightNoBrighterThanThePage()
{
    QFETCH(Opening, open);
    QFETCH(QString, typed);
    QFETCH(int, brightness);
    QFETCH(int, palette);

    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    EnumPropertyInfo *echoColour = enumInfo("ls", "EchoColour", QStringLiteral("RuntimeScreenSetupA"));
    echoColour->setCurrentValue(QStringLiteral("Grey"));
    m_window->setBrightness(brightness, false);
    showRuntimePage(1, 0, 12.5);
    const QImage page = windowPicture(m_window.get());

    QWidget *panel = open(m_window.get());
    QVERIFY(panel->isVisible());
    QVirtualKeyboard *keyboard = panel->findChild<QVirtualKeyboard *>();
    QWidget *keys = keyboard->currentLayout() == QLatin1String("Alphabetical")
                        ? static_cast<QWidget *>(keyboard->alphabeticalKeyboard())
                        : static_cast<QWidget *>(keyboard->numericalKeyboard());
    QPushButton *key = keyWithText(keys, typed);
    QVERIFY(key);
    PanelTouches::tap(key);
    QCOMPARE(keyboard->text().trimmed().left(typed.size()), typed);
    const QImage shown = windowPicture(m_window.get());

    const QRegion area = panelArea(panel);
    const double before = meanLight(page, area);
    const double after = meanLight(shown, area);
    QVERIFY2(after <= 1.5 * before + 2.0,
             qPrintable(QStringLiteral("the panel's mean grey %1 over a page of %2").arg(after).arg(before)));

    // The key and the entry line in the palette's colour on their dark faces,
    // dimmed with the page: the darkest and lightest of each read apart.
    const QColor colour = CustomColorDefinitions::getColor(palette);
    QLineEdit *entry = keys->findChild<QLineEdit *>();
    for (QWidget *part : {static_cast<QWidget *>(key), static_cast<QWidget *>(entry)}) {
        const QRect at = inWindow(part).adjusted(2, 2, -2, -2);
        int darkest = 255;
        int lightest = 0;
        const QImage own = part->grab().toImage();
        int ownLightest = 0;
        for (int y = at.top(); y <= at.bottom(); ++y) {
            for (int x = at.left(); x <= at.right(); ++x) {
                darkest = qMin(darkest, lightOf(shown.pixel(x, y)));
                lightest = qMax(lightest, lightOf(shown.pixel(x, y)));
            }
        }
        for (int y = 2; y < own.height() - 2; ++y) {
            for (int x = 2; x < own.width() - 2; ++x)
                ownLightest = qMax(ownLightest, lightOf(own.pixel(x, y)));
        }
        QVERIFY2(ownLightest <= lightOf(colour.rgb()) + 1, qPrintable(part->objectName()));
        // Dimmed to 1 % the palette's colour is a seventh of its light, no less.
        QVERIFY2(lightest - darkest >= qMin(lightOf(colour.rgb()) / 7, 60),
                 qPrintable(QStringLiteral("%1 to %2").arg(darkest).arg(lightest)));
    }
    QVERIFY(entry->text().contains(typed));
}

void tst_depthandalertsinsight::choosersAtNightNoBrighterThanThePage_data()
{
    QTest::addColumn<Opening>("open");
    QTest::addColumn<int>("palette");

    // Held on the runtime page's Range, as the bottom bar opens it.
    const Opening range = [](BaseScreen *w) -> QWidget * {
        SetupEnumInterface::getInstance()->openLongPressDialogFor(enumInfo("es", "Range", QStringLiteral("TransducerSetup1")));
        w->getSetupLongPressMenu()->findChild<QListWidget *>(QStringLiteral("listWidget"))->setCurrentRow(1);
        return w->getSetupLongPressMenu()->findChild<QWidget *>(QStringLiteral("setup_long_press_widget"));
    };
    const Opening menu = [](BaseScreen *w) -> QWidget * {
        auto *menu = w->findChild<LongPressMenuScreen *>(QStringLiteral("long_press_menu"));
        menu->showOptions(QStringLiteral("Reset;Change;Default:5"), QStringLiteral("Gain"));
        menu->show();
        menu->raise();
        w->raiseBrightnessWidget();
        return menu->findChild<QWidget *>(QStringLiteral("stacked_long_press"));
    };
    const Opening notice = [](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
        return w->getCustomDialog()->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    };
    for (int palette : {int(Pale_Yellow), int(Bright_Green)}) {
        const QByteArray palettes = ", " + CustomColorDefinitions::getColorName(palette).toLatin1();
        QTest::newRow(("Range chooser" + palettes).constData()) << range << palette;
        QTest::newRow(("runtime long-press menu" + palettes).constData()) << menu << palette;
        QTest::newRow(("a notice" + palettes).constData()) << notice << palette;
    }
}

// Over the live page dimmed for the night, the Night preset at 1 %, a
// chooser, a menu or a notice is about as dark as the page it stands over,
// its rows above all, and every text on it still reads, in the palette's
// colour dimmed alike.
void tst_depthandalertsinsight::choosersAtNightNoBrighterThanThePage()
{
    QFETCH(Opening, open);
    QFETCH(int, palette);

    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    m_window->setBrightness(3, false);
    showRuntimePage(1, 0, 12.5);
    // A calm sea at night: the echo dark, the brightness slider put away.
    for (auto *echogram : m_window->getRuntimeScreens()->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        QImage sea(echogram->size(), QImage::Format_RGB32);
        sea.fill(QColor(0, 0, 16));
        echogram->renderedImageReady(sea);
    }
    m_window->getRuntimeScreens()->getBrightnessSliderWrapper()->hideBrightnessSlider();
    const QImage page = windowPicture(m_window.get());

    QWidget *panel = open(m_window.get());
    QVERIFY(panel->isVisible());
    const QImage shown = windowPicture(m_window.get());
    const auto noBrighter = [&](const QRegion &area, const char *what) {
        const double before = meanLight(page, area);
        const double after = meanLight(shown, area);
        return after <= 1.5 * before + 10.0
                   ? QString()
                   : QStringLiteral("%1: mean grey %2 over a page of %3").arg(QLatin1String(what)).arg(after).arg(before);
    };
    QStringList glaring;
    glaring << noBrighter(inWindow(panel), "the panel");
    // The rows of a list, where most of its light would be.
    if (auto *list = panel->findChild<QListWidget *>(); list && list->isVisible()) {
        QRegion rows;
        for (int row = 0; row < list->count(); ++row) {
            const QRect rect = list->visualItemRect(list->item(row)) & list->viewport()->rect();
            if (!rect.isEmpty())
                rows += QRect(list->viewport()->mapTo(m_window.get(), rect.topLeft()), rect.size());
        }
        QVERIFY(!rows.isEmpty());
        glaring << noBrighter(rows, "its rows");
    }
    glaring.removeAll(QString());
    QVERIFY2(glaring.isEmpty(), qPrintable(glaring.join(QStringLiteral("; "))));

    // Each text still stands out from its face, as the palette's colour does
    // from black dimmed alike.
    const int paletteLight = lightOf(CustomColorDefinitions::getColor(palette).rgb());
    QList<QWidget *> faces;
    for (QWidget *part : panel->findChildren<QWidget *>()) {
        const bool words = (qobject_cast<QLabel *>(part) && !qobject_cast<QLabel *>(part)->text().isEmpty())
                           || qobject_cast<QPushButton *>(part);
        if (words && part->isVisible())
            faces << part;
    }
    if (auto *list = panel->findChild<QListWidget *>(); list && list->isVisible())
        faces << list->viewport();
    QVERIFY(!faces.isEmpty());
    for (QWidget *face : qAsConst(faces)) {
        const QRect at = inWindow(face).adjusted(3, 3, -3, -3) & m_window->rect();
        int darkest = 255;
        int lightest = 0;
        for (int y = at.top(); y <= at.bottom(); ++y) {
            for (int x = at.left(); x <= at.right(); ++x) {
                darkest = qMin(darkest, lightOf(shown.pixel(x, y)));
                lightest = qMax(lightest, lightOf(shown.pixel(x, y)));
            }
        }
        // Dimmed to 1 % the palette's colour is a seventh of its light, no less.
        QVERIFY2(lightest - darkest >= paletteLight / 7,
                 qPrintable(QStringLiteral("%1 \"%2\": %3 to %4")
                                .arg(face->objectName(), face->property("text").toString())
                                .arg(darkest).arg(lightest)));
    }
}

// The prompt band is the prompt's across the window: nothing of the page
// beside its words reads on as theirs.
void tst_depthandalertsinsight::promptBandLeavesNothingOfThePageBeside()
{
    m_window->configButtonShortPress();
    m_window->findChild<QPushButton *>(QStringLiteral("es_alert_setup_btn"))->click();
    SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
    KeyBoardScreen *keyboard = m_window->getKeyBoardScreen();
    QLabel *prompt = keyboard->promptLabel();
    QVERIFY(prompt->isVisible());
    const QRect band = inWindow(prompt);
    QCOMPARE(band.left(), 0);
    QCOMPARE(band.right(), m_window->width() - 1);
    QCOMPARE(TextSweep::showingThrough(prompt), 0);
    // Right of the words, the band is its ground only.
    const QImage shown = windowPicture(m_window.get());
    const int wordsEnd = band.left() + prompt->fontMetrics().horizontalAdvance(prompt->text()) + 8;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = wordsEnd; x <= band.right(); ++x)
            QVERIFY2(lightOf(shown.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

void tst_depthandalertsinsight::entryPanelPaintsNothingOfThePageBeneathAgain_data()
{
    QTest::addColumn<Opening>("open");
    QTest::newRow("value keyboard") << Opening([](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
        return w->getKeyBoardScreen();
    });
    QTest::newRow("password panel") << Opening([](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("Draft", "TransducerSetup1"));
        return w->getPasswordWidget();
    });
}

// The live echogram is painted anew on each column: with an entry panel over
// it, only where it shows, and the panel's keys are not painted again for it.
// (Before, all of the echogram beneath the panel was painted, then the panel.)
void tst_depthandalertsinsight::entryPanelPaintsNothingOfThePageBeneathAgain()
{
    QFETCH(Opening, open);

    showRuntimePage(1, 0, 12.5);
    SingleES_TransducerRuntimeWidget *echogram = nullptr;
    for (auto *shown : m_window->getRuntimeScreens()->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        if (shown->isVisible())
            echogram = shown;
    }
    QVERIFY(echogram);
    QWidget *panel = open(m_window.get());
    QVERIFY(panel->isVisible());
    // The panel laid out and drawn as it opened: what comes after is the
    // echogram's columns alone.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);

    PaintCounter counter;
    counter.beneath = echogram;
    echogram->installEventFilter(&counter);
    const QList<QWidget *> parts = panel->findChildren<QWidget *>();
    for (QWidget *part : parts)
        part->installEventFilter(&counter);
    for (int column = 0; column < 3; ++column) {
        echogram->update();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    for (QWidget *part : parts)
        part->removeEventFilter(&counter);
    echogram->removeEventFilter(&counter);

    QVERIFY(!counter.painted.isEmpty());
    QRegion covered;
    for (QWidget *part : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            covered += QRect(echogram->mapFrom(m_window.get(), inWindow(part).topLeft()), part->size());
    }
    // Only what moves there by itself (an hour label as time passes) is
    // drawn where it moves: no more than a small part of what the panel covers.
    const auto area = [](const QRegion &region) {
        qint64 pixels = 0;
        for (const QRect &rect : region)
            pixels += qint64(rect.width()) * rect.height();
        return pixels;
    };
    const qint64 beneath = area(counter.painted & covered);
    QVERIFY2(beneath * 20 < area(covered),
             qPrintable(QStringLiteral("%1 px of the echogram painted under the panel, of %2")
                            .arg(beneath)
                            .arg(area(covered))));
    QCOMPARE(counter.overPaints, 0);
}

// The Gain steps up to 10 and back to 2, the half that steps it held down:
// its value stands over the halves, their frames and the held one's wash,
// every pixel of it drawn.
void tst_depthandalertsinsight::gainValueStandsWholeOverTheHalves()
{
    showRuntimePage(1, 0, 12.5);
    RuntimeScreenButton *gain = nullptr;
    for (auto *button : m_window->getRuntimeScreens()->findChildren<RuntimeScreenButton *>()) {
        if (button->isVisible() && button->name().startsWith(QLatin1String("Gain")))
            gain = button;
    }
    QVERIFY(gain);
    QVERIFY(!gain->areArrowsHidden());
    auto *info = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("CombinedGain"), QStringLiteral("TransducerSetup1")));
    QVERIFY(info);
    auto *value = gain->findChild<QLabel *>(QStringLiteral("value_label"));
    QStringList steps;
    for (int gainStep = 2; gainStep <= 18; ++gainStep) {
        const int shownGain = gainStep <= 10 ? gainStep : 20 - gainStep;
        QPushButton *half = gainStep <= 10 ? gain->upButton() : gain->downButton();
        info->setCurrentValue(QString::number(shownGain));
        QCOMPARE(gain->value().trimmed(), QString::number(shownGain));
        half->setDown(true);
        const int hidden = ownPixelsHidden(value, windowPicture(m_window.get()));
        half->setDown(false);
        QVERIFY2(hidden == 0, qPrintable(QStringLiteral("%1 px of \"%2\" hidden").arg(hidden).arg(shownGain)));
        const int after = ownPixelsHidden(value, windowPicture(m_window.get()));
        QVERIFY2(after == 0, qPrintable(QStringLiteral("%1 px of \"%2\" hidden").arg(after).arg(shownGain)));
    }
}

void tst_depthandalertsinsight::alertListAndWhatIsSaidLeaveEachOtherWhole_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("saidFirst");
    QTest::addColumn<Opening>("say");
    QTest::addColumn<Ending>("answer");
    const Opening notice = [](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
        return w->getCustomDialog()->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    };
    const Ending ok = [](BaseScreen *w) { QMetaObject::invokeMethod(w->getCustomDialog(), "on_ok_btn_clicked"); };
    const Opening lost = [](BaseScreen *w) -> QWidget * {
        w->setNoCommunication(true);
        return w->findChild<QWidget *>(QStringLiteral("no_comm_label"));
    };
    const Ending back = [](BaseScreen *w) { w->setNoCommunication(false); };
    QTest::newRow("alert over a notice, Large") << 1 << true << notice << ok;
    QTest::newRow("notice over the list, Large") << 1 << false << notice << ok;
    QTest::newRow("alert over a notice, Extra Large") << 3 << true << notice << ok;
    QTest::newRow("notice over the list, Extra Large") << 3 << false << notice << ok;
    QTest::newRow("alert with no communication, Small") << 0 << true << lost << back;
    QTest::newRow("no communication over the list, Small") << 0 << false << lost << back;
    QTest::newRow("alert with no communication, Extra Large") << 3 << true << lost << back;
}

// A notice or 'NO COMMUNICATION' and the alert list all come by themselves:
// none lies over another. Where there is no room for both the list waits on
// its strip, its icons in sight, and opens as soon as the other has gone.
void tst_depthandalertsinsight::alertListAndWhatIsSaidLeaveEachOtherWhole()
{
    QFETCH(int, fontSize);
    QFETCH(bool, saidFirst);
    QFETCH(Opening, say);
    QFETCH(Ending, answer);

    showRuntimePage(fontSize, 1, 480.06);
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QWidget *said = saidFirst ? say(m_window.get()) : nullptr;
    report(AlertState::ActiveUnacknowledged);
    if (!saidFirst)
        said = say(m_window.get());
    AlarmWidget *list = m_window->getAlarmWidget();
    QVERIFY(said->isVisible());
    QVERIFY(list->isVisible());
    QVERIFY(list->isListOpen() || list->isOpeningWaiting());

    QVERIFY2(!list->isListOpen() || !inWindow(list).intersects(inWindow(said)),
             qPrintable(QStringLiteral("the open list %1,%2 %3x%4 over %5")
                            .arg(list->x()).arg(list->y()).arg(list->width()).arg(list->height())
                            .arg(said->objectName())));
    QCOMPARE(ownPixelsHidden(list, windowPicture(m_window.get())), 0);
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");

    answer(m_window.get());
    QVERIFY(!said->isVisible());
    QTRY_VERIFY(list->isListOpen());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
}

void tst_depthandalertsinsight::noticeAndNoCommunicationLeaveEachOtherWhole_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("noticeFirst");
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    for (int size = 0; size < 4; ++size) {
        QTest::addRow("link lost over a notice, %s", sizes[size]) << size << true;
        QTest::addRow("notice refused with the link lost, %s", sizes[size]) << size << false;
    }
}

// A change refused while the link to the junction box is lost: its notice
// and 'NO COMMUNICATION' both come by themselves over the live page, and
// neither lies over the other or over the depth, whichever came first.
void tst_depthandalertsinsight::noticeAndNoCommunicationLeaveEachOtherWhole()
{
    QFETCH(int, fontSize);
    QFETCH(bool, noticeFirst);

    showRuntimePage(fontSize, 1, 480.06);
    const auto refuse = [] { emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m")); };
    if (noticeFirst)
        refuse();
    m_window->setNoCommunication(true);
    if (!noticeFirst)
        refuse();
    CustomDialog *box = m_window->getCustomDialog();
    auto *lost = m_window->findChild<QWidget *>(QStringLiteral("no_comm_label"));
    QVERIFY(box->isVisible());
    QVERIFY(lost->isVisible());

    for (QWidget *part : box->panelParts())
        QVERIFY2(!inWindow(part).intersects(inWindow(lost)), qPrintable(part->objectName()));
    const QImage shown = windowPicture(m_window.get());
    QCOMPARE(ownPixelsHidden(lost, shown), 0);
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(box, state)), "the notice cut, listed above");
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
}

void tst_depthandalertsinsight::versionWarningAndWhatStandsLeaveEachOtherWhole_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("warnedFirst");
    QTest::addColumn<Opening>("open");
    QTest::addColumn<Ending>("close");
    // The notice a visit to the transducer setup leaves, as long as any.
    const Opening notice = [](BaseScreen *w) -> QWidget * {
        w->getCustomDialog()->showDialog(
            QStringLiteral("Two transducers of the same frequency are positioned close to each other, might "
                           "interfere.\n If this is the case, activate the function 'Pinging Multiplexed' in ES "
                           "setup -> Main Setup. "),
            QStringLiteral("i"), 0);
        return w->getCustomDialog()->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    };
    const Ending ok = [](BaseScreen *w) { QMetaObject::invokeMethod(w->getCustomDialog(), "on_cancel_btn_clicked"); };
    // Two changes not made, in one notice.
    const Opening notices = [](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Gain Fwd 45"));
        return w->getCustomDialog()->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    };
    const Ending read = [](BaseScreen *w) { QMetaObject::invokeMethod(w->getCustomDialog(), "on_ok_btn_clicked"); };
    const Opening alert = [](BaseScreen *w) -> QWidget * {
        report(AlertState::ActiveUnacknowledged);
        return w->getAlarmWidget();
    };
    const Ending cleared = [](BaseScreen *) { report(AlertState::Normal); };
    const Opening keyboard = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
        return w->getKeyBoardScreen();
    };
    const Ending cancelled = [](BaseScreen *w) { w->getKeyBoardScreen()->hide(); };
    const Opening password = [](BaseScreen *w) -> QWidget * {
        SetupValueInterface::getInstance()->openEditor(valueInfo("Draft", "TransducerSetup1"));
        return w->getPasswordWidget();
    };
    const Ending passwordCancelled = [](BaseScreen *w) { w->getPasswordWidget()->hide(); };
    const Opening chooser = [](BaseScreen *w) -> QWidget * {
        SetupEnumInterface::getInstance()->openLongPressDialogFor(
            enumInfo("es", "Range", QStringLiteral("TransducerSetup1")));
        return w->getSetupLongPressMenu();
    };
    const Ending chooserCancelled = [](BaseScreen *w) {
        PanelTouches::tap(w->getSetupLongPressMenu()->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")));
    };
    const Opening linkLost = [](BaseScreen *w) -> QWidget * {
        w->setNoCommunication(true);
        return w->findChild<QWidget *>(QStringLiteral("no_comm_label"));
    };
    const Ending linkBack = [](BaseScreen *w) { w->setNoCommunication(false); };
    // The box runs a calibration of the signal to noise: its wizard comes by itself.
    const Opening wizard = [](BaseScreen *w) -> QWidget * {
        ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup()->setStatus(1);
        return w->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
    };
    const Ending calibrated = [](BaseScreen *) {
        ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup()->setStatus(0);
    };
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    for (int size : {0, 3}) {
        QTest::addRow("warning over the calibration wizard, %s", sizes[size]) << size << false << wizard << calibrated;
        QTest::addRow("calibration wizard over the warning, %s", sizes[size]) << size << true << wizard << calibrated;
        QTest::addRow("warning while the password is typed, %s", sizes[size]) << size << false << password
                                                                               << passwordCancelled;
        QTest::addRow("warning while a value is chosen, %s", sizes[size]) << size << false << chooser
                                                                           << chooserCancelled;
        QTest::addRow("warning with the link lost, %s", sizes[size]) << size << false << linkLost << linkBack;
        QTest::addRow("link lost under the warning, %s", sizes[size]) << size << true << linkLost << linkBack;
        QTest::addRow("warning over a standing notice, %s", sizes[size]) << size << false << notice << ok;
        QTest::addRow("notice over the warning, %s", sizes[size]) << size << true << notice << ok;
        QTest::addRow("warning over two changes not made, %s", sizes[size]) << size << false << notices << read;
        QTest::addRow("warning over the open alert list, %s", sizes[size]) << size << false << alert << cleared;
        QTest::addRow("alert list over the warning, %s", sizes[size]) << size << true << alert << cleared;
        QTest::addRow("warning while a value is typed, %s", sizes[size]) << size << false << keyboard << cancelled;
    }
}

// The software versions of the unit and the junction box differ while
// something else stands over the live page: the warning is never drawn
// through a notice, the alert list or an entry, nor they through it; where
// it finds no room clear of them it waits, and is said whole once they go.
void tst_depthandalertsinsight::versionWarningAndWhatStandsLeaveEachOtherWhole()
{
    QFETCH(int, fontSize);
    QFETCH(bool, warnedFirst);
    QFETCH(Opening, open);
    QFETCH(Ending, close);

    showRuntimePage(fontSize, 1, 480.06);
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    auto *warning = m_window->findChild<QLabel *>(QStringLiteral("warning_message_label"));
    const auto warn = [this] {
        m_window->showWarningMessage(QStringLiteral(
            "Incompatible software versions! \nCU: 1.1.0  &  JB: 1.2.0 \nPlease change CU to 1.2.0 \nor JB to 1.1.0"));
    };
    if (warnedFirst) {
        warn();
        QVERIFY(warning->isVisible());
    }
    QWidget *standing = open(m_window.get());
    if (!warnedFirst)
        warn();
    QVERIFY(standing->isVisible());

    const QImage shown = windowPicture(m_window.get());
    if (warning->isVisible()) {
        QVERIFY2(!inWindow(warning).intersects(panelArea(standing).boundingRect()),
                 qPrintable(QStringLiteral("the warning at %1,%2 %3x%4").arg(warning->x()).arg(warning->y())
                                .arg(warning->width()).arg(warning->height())));
        QCOMPARE(ownPixelsHidden(warning, shown), 0);
        QCOMPARE(TextSweep::labelCut(warning), QString());
    }
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(standing, state)), "what stood cut, listed above");
    // An entry shades the page around it: only what came by itself is to
    // leave the depth in sight.
    if (!m_window->isEntryOpen())
        QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");

    // Said as soon as the way is clear, whole, and clear of the depth.
    close(m_window.get());
    QTRY_VERIFY(warning->isVisible());
    QCOMPARE(TextSweep::labelCut(warning), QString());
    QCOMPARE(ownPixelsHidden(warning, windowPicture(m_window.get())), 0);
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
}

void tst_depthandalertsinsight::noticeLeavesTheCalibrationWizardWhole_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("step");
    QTest::addColumn<Opening>("say");
    QTest::addColumn<QString>("heading");
    const Opening notConfirmed = [](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
        return w->getCustomDialog();
    };
    const Opening confirmedLate = [](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->confirmedLate(QStringLiteral("Gain Fwd 45"), QString());
        return w->getCustomDialog();
    };
    const Opening awaited = [](BaseScreen *w) -> QWidget * {
        emit UnconfirmedChanges::instance()->awaiting(QStringLiteral("TVG Fwd 60 %"));
        return w->getCustomDialog();
    };
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    for (int size : {0, 3}) {
        QTest::addRow("not confirmed over the channels, %s", sizes[size])
            << size << 1 << notConfirmed << UnconfirmedChangeNotice::NotConfirmedHeading;
        QTest::addRow("confirmed late over the depth entry, %s", sizes[size])
            << size << 2 << confirmedLate << UnconfirmedChangeNotice::ConfirmedLateHeading;
        QTest::addRow("waited for over the results, %s", sizes[size])
            << size << 5 << awaited << UnconfirmedChangeNotice::WaitingHeading;
    }
}

// The junction box turns the calibration wizard, and a notice of changes not
// confirmed comes by itself meanwhile: it lies over none of the wizard's
// words and buttons, a tap on each button lands on that button, and what it
// says is said whole once the wizard has gone.
void tst_depthandalertsinsight::noticeLeavesTheCalibrationWizardWhole()
{
    QFETCH(int, fontSize);
    QFETCH(int, step);
    QFETCH(Opening, say);
    QFETCH(QString, heading);

    showRuntimePage(fontSize, 1, 480.06);
    SnrCalibrationSetup *calibration = ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
    calibration->setStatus(step);
    auto *wizard = m_window->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
    QVERIFY(wizard->isVisible());
    say(m_window.get());
    CustomDialog *box = m_window->getCustomDialog();

    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QRegion wizardShown;
    for (QWidget *part : wizard->findChildren<QWidget *>()) {
        if (part->isVisible() && (qobject_cast<QLabel *>(part) || qobject_cast<QAbstractButton *>(part)))
            wizardShown += inWindow(part);
    }
    QVERIFY(!wizardShown.isEmpty());
    if (box->isVisible()) {
        for (QWidget *part : box->panelParts())
            QVERIFY2(!wizardShown.intersects(inWindow(part)), qPrintable(part->objectName()));
    }
    for (QPushButton *button : wizard->findChildren<QPushButton *>()) {
        if (button->isVisible())
            QVERIFY2(m_window->childAt(inWindow(button).center()) == button, qPrintable(button->objectName()));
    }
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(wizard, state)), "the wizard cut, listed above");

    calibration->setStatus(0);
    QVERIFY(!wizard->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 15000);
    const QString said = box->findChild<QLabel *>(QStringLiteral("label"))->text();
    QVERIFY2(said.contains(heading), qPrintable(said));
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(box, state)), "the notice cut, listed above");
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
}

namespace {

// The calibration wizard's step shown: its panel and what stands on it.
QRegion wizardStepArea(QWidget *wizard)
{
    auto *steps = wizard->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    return panelArea(steps->currentWidget());
}

QWidget *wizardPanel(QWidget *wizard)
{
    auto *steps = wizard->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    for (QWidget *part : steps->currentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible() && !qobject_cast<QLabel *>(part))
            return part;
    }
    return nullptr;
}

void addWizardStepRows()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("step");
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    const char *steps[] = {"", "channels", "depth entry", "ready", "running", "results"};
    for (int size = 0; size < 4; ++size) {
        for (int step = 1; step <= 5; ++step)
            QTest::addRow("%s, %s", steps[step], sizes[size]) << size << step;
    }
}

} // namespace

void tst_depthandalertsinsight::calibrationWizardTakesTouchesOnItsPanelOnly_data()
{
    addWizardStepRows();
}

// The wizard's box is wider and taller than the panel of each step: where
// the page shows through, a finger reaches the page, not the wizard.
void tst_depthandalertsinsight::calibrationWizardTakesTouchesOnItsPanelOnly()
{
    QFETCH(int, fontSize);
    QFETCH(int, step);

    showRuntimePage(fontSize, 1, 480.06);
    SnrCalibrationSetup *calibration = ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
    calibration->setStatus(step);
    auto *wizard = m_window->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
    QVERIFY(wizard->isVisible());
    const QRegion drawn = wizardStepArea(wizard);
    const QRect box = inWindow(wizard) & m_window->rect();
    int beside = 0;
    for (int y = box.top(); y <= box.bottom(); y += 4) {
        for (int x = box.left(); x <= box.right(); x += 4) {
            QWidget *taking = m_window->childAt(x, y);
            const bool wizards = taking == wizard || wizard->isAncestorOf(taking);
            if (drawn.contains(QPoint(x, y)))
                continue;
            ++beside;
            QVERIFY2(!wizards, qPrintable(QStringLiteral("%1,%2 taken by %3").arg(x).arg(y).arg(taking->objectName())));
        }
    }
    QVERIFY(beside > 0);
    for (QPushButton *button : wizard->findChildren<QPushButton *>()) {
        if (button->isVisible())
            QVERIFY2(m_window->childAt(inWindow(button).center()) == button, qPrintable(button->objectName()));
    }
    calibration->setStatus(0);
}

void tst_depthandalertsinsight::noticeStandingAsTheWizardComesStaysAbove_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("step");
    for (int size : {0, 3}) {
        QTest::addRow("channels, size %d", size) << size << 1;
        QTest::addRow("results, size %d", size) << size << 5;
    }
}

// A notice of a change not made stands as the box turns the wizard: the
// notice stays whole in sight with its Ok, and the wizard's buttons take no
// tap until it is read; then each answers where drawn.
void tst_depthandalertsinsight::noticeStandingAsTheWizardComesStaysAbove()
{
    QFETCH(int, fontSize);
    QFETCH(int, step);

    showRuntimePage(fontSize, 1, 480.06);
    emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Range Fwd 150 m"));
    CustomDialog *box = m_window->getCustomDialog();
    QTRY_VERIFY(box->isVisible());
    SnrCalibrationSetup *calibration = ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
    calibration->setStatus(step);
    auto *wizard = m_window->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
    QVERIFY(wizard->isVisible());
    QVERIFY(box->isVisible());

    const QImage shown = windowPicture(m_window.get());
    // The notice's icon lies over its panel's corner: each part counts alone.
    QList<QWidget *> said = {box->findChild<QWidget *>(QStringLiteral("label")),
                             box->findChild<QWidget *>(QStringLiteral("icon_label"))};
    QPushButton *ok = nullptr;
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (button->isVisible()) {
            said << button;
            ok = button;
        }
    }
    QVERIFY(ok);
    for (QWidget *part : said)
        QVERIFY2(ownPixelsHidden(part, shown) == 0, qPrintable(part->objectName()));
    QCOMPARE(m_window->childAt(inWindow(ok).center()), ok);
    QRegion notice;
    for (QWidget *part : box->panelParts())
        notice += inWindow(part);
    const QList<QPushButton *> buttons = wizard->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        const QRect under = (notice & inWindow(button)).boundingRect();
        if (button->isVisible() && !under.isEmpty())
            QVERIFY2(m_window->childAt(under.center()) != button, qPrintable(button->objectName()));
    }

    PanelTouches::tap(ok);
    QTRY_VERIFY(!box->isVisible());
    for (QPushButton *button : buttons) {
        if (button->isVisible())
            QVERIFY2(m_window->childAt(inWindow(button).center()) == button, qPrintable(button->objectName()));
    }
    calibration->setStatus(0);
}

void tst_depthandalertsinsight::calibrationWizardLeavesTheDepthTilesInSight_data()
{
    addWizardStepRows();
}

// The wizard stands over the live page a calibration long: it hides no
// tile showing a depth nor a depth figure, covers other tiles whole or not
// at all, and its own texts are whole, its buttons a finger's size.
void tst_depthandalertsinsight::calibrationWizardLeavesTheDepthTilesInSight()
{
    QFETCH(int, fontSize);
    QFETCH(int, step);

    showRuntimePage(fontSize, 1, 480.06);
    SnrCalibrationSetup *calibration = ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
    calibration->setStatus(step);
    auto *wizard = m_window->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
    if (step == 5) {
        // Each channel at both frequencies, one of them refused.
        calibration->setCh1LowResult(QStringLiteral("37.0_00.0_U_Bottom.lost"));
        calibration->setCh1HighResult(QStringLiteral("30.0_31.0_G_ok"));
        calibration->setCh2LowResult(QStringLiteral("37.0_12.0_G_ok"));
        calibration->setCh2HighResult(QStringLiteral("36.5_20.0_G_Fine"));
        QCoreApplication::processEvents();
    }
    QVERIFY(wizard->isVisible());
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    const QRegion drawn = wizardStepArea(wizard);
    int depthTiles = 0;
    for (auto *tile : m_window->getRuntimeScreens()->findChildren<RuntimeScreenButton *>()) {
        if (!tile->isVisible() || !tile->name().startsWith(QStringLiteral("DPTH")))
            continue;
        ++depthTiles;
        QVERIFY2(!drawn.intersects(inWindow(tile)),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 under %6,%7 %8x%9")
                                .arg(tile->name()).arg(inWindow(tile).x()).arg(inWindow(tile).y())
                                .arg(tile->width()).arg(tile->height()).arg(drawn.boundingRect().x())
                                .arg(drawn.boundingRect().y()).arg(drawn.boundingRect().width())
                                .arg(drawn.boundingRect().height())));
    }
    QVERIFY(depthTiles > 0);
    QVERIFY2(TextSweep::noneCut(DepthFigures::partlyCovered(m_window.get(), wizardPanel(wizard), state)),
             "listed above");
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(m_window.get(), state)), "the depth hidden, listed above");
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(wizard, state)), "the wizard cut, listed above");
    for (QPushButton *button : wizard->findChildren<QPushButton *>()) {
        if (button->isVisible())
            QVERIFY2(button->height() >= 40 && button->width() >= 40, qPrintable(button->objectName()));
    }
    calibration->setStatus(0);
}

QTEST_MAIN(tst_depthandalertsinsight)
#include "tst_depthandalertsinsight.moc"
