/*
 * Sends synthetic clicks, double clicks and touches to the window handle of a real main window,
 * and checks by geometry, hit testing and counted events which widget takes them. init() builds a
 * fresh window for each data row and holds the guard that follows a panel's close for an hour, so
 * it ends only when endGuards() fires its timer. The alerts, options and diagnostics settings
 * belong to shared data that outlives the window, so cleanup() puts back what the tests change.
 * Tests that want only the strip of icons call raiseEveryAlert(), which opens the alert list, and
 * then closeAlertList(). Rectangles are compared in window coordinates, the same ones the taps are
 * sent in.
 */
#include "alerts/alarmwidget.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/serializablealertinfo.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupvalueinterface.h"
#include "screens/basescreen.h"
#include "setup/esruntimesetupscreen.h"
#include "settings/unconfirmedchanges.h"
#include "support/buttonface.h"
#include "support/shownmainwindow.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/longpressmenuscreen.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/panelcloseguard.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/systemresetdialog.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Held for the test to end: only the test ends a guard, never a busy
// machine's pause between two taps.
const int HeldGuardMs = 3600000;
// init() stores a hash of this and the tests type it key by key. Each letter must therefore match
// the text of a key on the alphabetical keyboard exactly, case included.
const QString testPassword = QStringLiteral("sesame");

// Each kind lands twice on the same point: two whole clicks, one double click, or two touches of a
// finger.
enum class Tap { Bounce, DoubleClick, Finger };
// Where a control is met: on a page, in the open alert list, in the reset dialog.
enum class Place { Page, AlertList, ResetDialog };
// Names the panel and, for the value chooser, the button that closes it, since OK and Cancel share
// one panel.
enum class Panel { Password, Keyboard, Notice, Question, ChooserOk, ChooserCancel, LongPressMenu, ColourThemes,
                   AlertList };

// Counts the touches a widget is handed, after every filter of the
// application has had its say.
class TouchCounter : public QObject
{
public:
    // Qt removes the filter when the counter is destroyed, so a counter may live on the stack of a
    // test.
    explicit TouchCounter(QObject *target) { target->installEventFilter(this); }
    int touches = 0;

protected:
    // Returns false for each event, so the target behaves as if it were not watched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Releases are counted as well as presses, so a count of 0 also rules out a stray release.
        // A plain click adds 2 to the count. The second press of a double click can arrive as a
        // double-click event, hence that type too.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::TouchBegin)
            ++touches;
        return false;
    }
};

void fingerTap(QWindow *window, const QPoint &point)
{
    // Created on the first tap and kept for the whole run, so the taps all come from one touch
    // screen.
    static QTouchDevice *const panel = QTest::createTouchDevice();
    // The sequence is sent when the temporary object dies at the end of the statement. Press and
    // release are therefore two statements; chained in one they would not be two separate events.
    QTest::touchEvent(window, panel).press(0, point, window);
    QTest::touchEvent(window, panel).release(0, point, window);
}

// Nothing runs between the two taps, so whatever the first one uncovers is exactly what the second
// one meets.
void tapAt(QWindow *window, const QPoint &point, Tap kind)
{
    switch (kind) {
    case Tap::Bounce:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
        break;
    case Tap::DoubleClick:
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, point);
        break;
    case Tap::Finger:
        fingerTap(window, point);
        fingerTap(window, point);
        break;
    }
}

ES_Alerts *alerts()
{
    return ESDataClass::getInstance()->esAlerts;
}

// Changes a shared entry found by its object name. A failed QVERIFY leaves only this function: the
// test is marked as failed, but the caller carries on with its next line.
void setAlert(const char *name, int state, int priority, const QString &text)
{
    auto *entry = alerts()->findChild<SerializableAlertInfo *>(QLatin1String(name));
    QVERIFY(entry);
    entry->setAlertPriority(priority);
    entry->setAlertCategory(1);
    entry->setAlertText(text);
    entry->setAlertState(state);
}

ESRuntimeScreenSetup *pageA()
{
    return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA();
}

// A widget at (10, 20) in a parent at (100, 50) of the window gives a rectangle starting at (110,
// 70). Rectangles of widgets with different parents can so be intersected, and their points handed
// to a click on the window.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The face a button shows inside its border: rows and columns of which at
// least a quarter is the face's own fill.
QSize faceSize(QWidget *control)
{
    // In Format_RGB32 a pixel reads back as fully opaque, as does QColor::rgb(), so the two can be
    // compared as plain numbers.
    const QImage grab = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fill = ButtonFace(grab).fill.rgb();
    int rows = 0;
    for (int y = 0; y < grab.height(); ++y) {
        int n = 0;
        for (int x = 0; x < grab.width(); ++x)
            n += grab.pixel(x, y) == fill;
        // Multiplying avoids the rounding of a division. In a grab 100 pixels wide a row counts
        // from 25 pixels of fill on, so a caption crossing the face does not lose the row, while a
        // border line in another colour is left out.
        rows += n * 4 >= grab.width();
    }
    // Columns are measured against the height in the same way. Both results are counts and not
    // spans: a row or column that falls short in the middle of the face lowers the size by one.
    int columns = 0;
    for (int x = 0; x < grab.width(); ++x) {
        int n = 0;
        for (int y = 0; y < grab.height(); ++y)
            n += grab.pixel(x, y) == fill;
        columns += n * 4 >= grab.height();
    }
    return QSize(columns, rows);
}

} // namespace

// QFETCH and addColumn carry these enums in a QVariant, which needs them declared as metatypes.
// The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Tap)
Q_DECLARE_METATYPE(Panel)
Q_DECLARE_METATYPE(Place)

// The main window at 800 x 480 as a crew's fingers meet it: the alert icons
// keep to the top bar at every digit size and take taps only there; a tap
// that closes a panel, and its bounce, reach nothing beneath; the controls
// a crew meets are a finger wide and high.
class tst_touchtargets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void alertIconsKeepToTheTopBar_data();
    void alertIconsKeepToTheTopBar();
    void setupMenuFirstRowTakesTaps_data();
    void setupMenuFirstRowTakesTaps();
    void closingTapReachesNothingBeneath_data();
    void closingTapReachesNothingBeneath();
    void bouncedEnterLeavesMainSetupAlone_data();
    void bouncedEnterLeavesMainSetupAlone();
    void controlsTakeAFinger_data();
    void controlsTakeAFinger();

private:
    // Searches the whole tree below the window and gives null when no object has both this name
    // and this type. The pointer is good only until cleanup() destroys the window.
    template<typename T>
    T *child(const char *name) const
    {
        return m_screen->findChild<T *>(QLatin1String(name));
    }
    // Taps go to the window and not to a widget, so Qt itself works out which widget lies under
    // the point. A click sent straight to a button would reach it even when something covers it.
    QWindow *handle() const { return m_screen->windowHandle(); }
    void raiseEveryAlert();
    void closeAlertList();
    // The guard after a close ends when the test says so.
    PanelCloseGuard *guard() const { return m_screen->getPanelCloseGuard(); }
    void endGuards();

    TestWorkDir m_workDir;
    // Handed to the window as a plain pointer. As m_screen is declared after it, the window would
    // also be destroyed first if cleanup() had not already done so.
    DimmingController m_dimming;
    // The speed unit found before the test, which cleanup() writes back.
    int m_speedUnit = 0;
    std::unique_ptr<BaseScreen> m_screen;
};

// The shared data is brought to a known state before the window is built, so the window starts
// with no alerts and with digit size 1, the "Large" of the data rows. The guard period and the
// password belong to the window and can be set only once it exists.
void tst_touchtargets::init()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_speedUnit = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->getScalesSpeed();
    alerts()->setAllAlertsNormal();
    pageA()->setProperty("DigitalFontSize", 1);
    m_screen = showMainWindow(&m_dimming);
    QVERIFY(m_screen);
    guard()->setGuardPeriod(HeldGuardMs);
    // No junction box answers here: the changes the test makes are never
    // given up, or a busy machine's pause brings up "No answer from the
    // junction box" over the control being measured.
    UnconfirmedChanges::instance()->tickTimer()->setInterval(HeldGuardMs);
    // The fixed arguments give the same hash on each run, so typing testPassword logs in without
    // depending on a stored password.
    m_screen->getPasswordWidget()->passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::hashPassword(testPassword, QByteArray(16, '\x5a'), 10000));
}

// Also copes with a window that was never built: m_screen may be null here, which endGuards() and
// the login check both allow for.
void tst_touchtargets::cleanup()
{
    endGuards();
    // The login is shared by the settings: ended for the next test.
    if (QTimer *login = m_screen ? m_screen->getPasswordWidget()->loginTimer() : nullptr; login && login->isActive())
        TimerDriver::fire(login);
    // The window goes before the shared data is reset, so it does not react to the values being
    // put back.
    m_screen.reset();
    alerts()->setAllAlertsNormal();
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    setup->getSetupSetup()->getOptionsSetup()->setScalesSpeed(m_speedUnit);
    // This and the next line undo the two indications that raiseEveryAlert() switches on, whether
    // or not the test called it.
    setup->getDiagnosticsSetup()->setTestAlarm(0);
    setup->getTestScreenSetup()->setSensorMute(1);
    pageA()->setProperty("DigitalFontSize", 1);
}

// Fires only timers that are running, so it may be called at any point and more than once. Without
// it the window would go on holding back taps for the rest of the test.
void tst_touchtargets::endGuards()
{
    if (!m_screen)
        return;
    if (guard()->guardTimer()->isActive())
        TimerDriver::fire(guard()->guardTimer());
    // Looked at only after the guard timer has fired, so a settle timer started by that firing is
    // ended as well.
    if (guard()->settleTimer()->isActive())
        TimerDriver::fire(guard()->settleTimer());
    // Each virtual keyboard keeps a tap guard of its own, apart from the one that follows a
    // closing panel.
    for (QVirtualKeyboard *keyboard : m_screen->findChildren<QVirtualKeyboard *>()) {
        if (keyboard->tapGuardTimer()->isActive())
            TimerDriver::fire(keyboard->tapGuardTimer());
    }
}

// Every priority and two indications: the widest strip there is.
void tst_touchtargets::raiseEveryAlert()
{
    // The four entries cover priorities 0, 1 and 2, and states 0 and 1. Their long texts are as
    // much a part of the load as the icons.
    setAlert("AlarmShallow", 0, 0, QStringLiteral("Shallow Water-Depth Below Keel <"));
    setAlert("AlertDeep", 0, 1, QStringLiteral("Deep Water-Depth Below Keel >"));
    setAlert("AlertUnsynchronizedClock", 0, 2, QStringLiteral("Unsync Clock-No External Clock Input"));
    setAlert("AlertPowerReduction", 1, 1, QStringLiteral("Power Reduction 24V"));
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    setup->getDiagnosticsSetup()->setTestAlarm(1);
    setup->getTestScreenSetup()->setSensorMute(0);
    // Sent by hand because no communication delivers these alerts. It comes last, so that
    // listeners find the entries and both indications already set.
    emit alerts()->dataReceivedFromCommunication();
}

void tst_touchtargets::closeAlertList()
{
    // Raising the alerts must have opened the list by itself, which the check on the Exit button
    // confirms before it is tapped.
    auto *exit = m_screen->getAlarmWidget()->findChild<QPushButton *>(QStringLiteral("exitButton"));
    QVERIFY(exit && exit->isVisible());
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, exit->mapTo(m_screen.get(), exit->rect().center()));
    QVERIFY(!exit->isVisible());
    // Closing the list starts the guard like any other close. Left running, it would swallow the
    // next tap of the calling test.
    endGuards();
}

void tst_touchtargets::alertIconsKeepToTheTopBar_data()
{
    // The value is written to DigitalFontSize as it stands, 0 for the smallest digits up to 3 for
    // the largest.
    QTest::addColumn<int>("fontSize");
    QTest::newRow("Small") << 0;
    QTest::newRow("Large") << 1;
    QTest::newRow("Very Large") << 2;
    QTest::newRow("Extra Large") << 3;
}

// Wherever the strip is drawn it is the whole of its tap area, and it
// covers neither the echo below the bar nor a control or the clock in it.
void tst_touchtargets::alertIconsKeepToTheTopBar()
{
    QFETCH(int, fontSize);
    // Set before the alerts go up, so the strip is laid out at the size under test.
    pageA()->setProperty("DigitalFontSize", fontSize);
    raiseEveryAlert();
    closeAlertList();
    AlarmWidget *strip = m_screen->getAlarmWidget();
    QVERIFY(strip->isVisible());
    const QRect area = inWindow(strip);

    // bottom() is the last row inside the rectangle. A strip covering rows 0 to 59 has bottom 59
    // and passes when the page stack starts at 60; one row more and it fails.
    QVERIFY2(area.bottom() < child<QWidget>("stacked_basescreen")->y(), "the strip reaches below the top bar");
    QVERIFY(!area.intersects(inWindow(child<QWidget>("es_runtime_1"))));
    const QList<QWidget *> neighbours = {child<QWidget>("config_button"), child<QWidget>("transducer_button"),
                                         child<QWidget>("icon_label")};
    for (QWidget *neighbour : neighbours)
        QVERIFY2(!area.intersects(inWindow(neighbour)), qPrintable(neighbour->objectName()));
    auto *clock = child<QLabel>("clock_label");
    // Only the part of the label that the time fills must stay clear, so the strip may reach over
    // its empty end. The width comes from a sample time of wide digits plus the label's indent,
    // measured from the left edge, where the text is taken to begin.
    const QRect clockText(inWindow(clock).topLeft(),
                          QSize(clock->fontMetrics().horizontalAdvance(QStringLiteral("88:88 UTC")) + clock->indent(),
                                clock->height()));
    QVERIFY(!area.intersects(clockText));

    // The icons fill the strip; round it the window takes the taps.
    QImage drawn(strip->size(), QImage::Format_ARGB32_Premultiplied);
    // Starting fully transparent lets the alpha of a pixel tell whether anything was painted
    // there.
    drawn.fill(Qt::transparent);
    // With DrawChildren alone the strip's own background is left out. Were it painted, each pixel
    // could count as drawn and the span below would match the width whatever the icons covered.
    strip->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // The start values lie outside the image on opposite sides. If nothing is painted, right stays
    // at -1 and the next check fails instead of measuring a meaningless span.
    int left = drawn.width();
    int right = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    QVERIFY(right >= 0);
    // Allows 8 pixels for both sides together. With a strip 200 wide, paint from x 3 to 196 spans
    // 194 and passes, while 4 to 194 spans 191 and fails.
    QVERIFY2(right - left + 1 >= area.width() - 8, "the tap area reaches beyond the icons");
    QCOMPARE(m_screen->childAt(area.center()), strip->findChild<QWidget *>(QStringLiteral("indicatorButton")));
    // bottom() and right() are still inside, so +2 is the second pixel beyond the edge. childAt()
    // may find nothing there; isAncestorOf() is then false and the check passes.
    QVERIFY(!strip->isAncestorOf(m_screen->childAt(area.center().x(), area.bottom() + 2)));
    QVERIFY(!strip->isAncestorOf(m_screen->childAt(area.right() + 2, area.center().y())));
}

void tst_touchtargets::setupMenuFirstRowTakesTaps_data()
{
    QTest::addColumn<int>("fontSize");
    // Where on the row; -1: under the words 'NO COMMUNICATION' said over it.
    QTest::addColumn<int>("x");
    const QStringList sizes = {QStringLiteral("Small"), QStringLiteral("Large"), QStringLiteral("Very Large"),
                               QStringLiteral("Extra Large")};
    // The index in the list is itself the DigitalFontSize value, so the names must stay in the
    // order 0 to 3. With three places and the one under the words this gives 16 rows.
    for (int size = 0; size < sizes.size(); ++size) {
        for (int x : {420, 480, 540})
            QTest::addRow("%s, x %d", qPrintable(sizes.at(size)), x) << size << x;
        QTest::addRow("%s, under 'NO COMMUNICATION'", qPrintable(sizes.at(size))) << size << -1;
    }
}

// With the alerts on, a tap on "RUNTIME SCREEN SETUP" opens its page, also
// where 'NO COMMUNICATION' is said over it.
void tst_touchtargets::setupMenuFirstRowTakesTaps()
{
    QFETCH(int, fontSize);
    QFETCH(int, x);
    pageA()->setProperty("DigitalFontSize", fontSize);
    raiseEveryAlert();
    closeAlertList();
    auto *config = child<QPushButton>("config_button");
    // This tap opens the menu. It gets through only because closeAlertList() has ended the guard.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(config).center());
    auto *firstRow = child<QPushButton>("es_runtime_setup_btn");
    QVERIFY(firstRow->isVisible());
    QCOMPARE(firstRow->text(), QStringLiteral("RUNTIME SCREEN SETUP"));
    const QRect row = inWindow(firstRow);
    QPoint at(x, row.center().y());
    if (x < 0) {
        // Switched on once the menu is open. The tap then goes to the centre of the area shared by
        // the words and the row, so it is sure to lie on both.
        m_screen->setNoCommunication(true);
        auto *words = child<QLabel>("no_comm_label");
        QVERIFY(words->isVisible());
        const QRect over = inWindow(words) & row;
        QVERIFY(!over.isEmpty());
        at = over.center();
    }
    // The fixed x values are tied to the layout. If the row moves away from them, the test fails
    // here and not with a tap that missed.
    QVERIFY(row.contains(at));
    auto *page = m_screen->findChild<ESRuntimeSetupScreen *>();
    // The page must be hidden first, or its being visible after the tap would prove nothing.
    QVERIFY(!page->isVisible());

    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(page->isVisible());
}

void tst_touchtargets::closingTapReachesNothingBeneath_data()
{
    QTest::addColumn<Panel>("panel");
    QTest::newRow("password Enter") << Panel::Password;
    QTest::newRow("keyboard Enter") << Panel::Keyboard;
    QTest::newRow("notice Ok") << Panel::Notice;
    QTest::newRow("question Yes") << Panel::Question;
    QTest::newRow("value chooser OK") << Panel::ChooserOk;
    QTest::newRow("value chooser Cancel") << Panel::ChooserCancel;
    QTest::newRow("runtime menu Cancel") << Panel::LongPressMenu;
    QTest::newRow("colour themes Cancel") << Panel::ColourThemes;
    QTest::newRow("alert list Exit") << Panel::AlertList;
}

// A double tap on the button that closes a panel: the first tap answers
// the panel once, the second reaches nothing of what the panel uncovers.
void tst_touchtargets::closingTapReachesNothingBeneath()
{
    // Each case opens its panel and sets three things: the panel shown, the button that closes it,
    // and the way its answers are counted. An answers value of -1 means the panel has no counted
    // answer, and only the clicks on the button are checked.
    QFETCH(Panel, panel);

    // Beneath the panels, a setup page full of buttons.
    QVERIFY(showPageOf(child<QWidget>("es_st_ScalesSpeed_OptionsSetup_btn")));
    QWidget *shown = nullptr;
    QWidget *closer = nullptr;
    int answers = 0;
    QList<QMetaObject::Connection> connections;
    ModelInterfaceContainer *models = ModelInterfaceContainer::getInstance();
    switch (panel) {
    case Panel::Password: {
        PasswordWidget *password = m_screen->getPasswordWidget();
        models->valueInterface()->requestLogin();
        // Types the password but leaves Enter alone, since Enter is the tap under test. A letter
        // without a matching key would be passed over here and show up later as a login that never
        // came.
        for (const QChar c : testPassword) {
            for (QPushButton *key : password->keyboard()->alphabeticalKeyboard()->keys())
                if (key->text() == QString(c))
                    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(key).center());
        }
        connections << connect(password, &PasswordWidget::login, this, [&answers] { ++answers; });
        shown = password;
        for (QPushButton *key : password->keyboard()->alphabeticalKeyboard()->keys())
            if (key->text() == QStringLiteral("Enter"))
                closer = key;
        break;
    }
    case Panel::Keyboard: {
        auto *setting = child<QPushButton>("es_st_AlarmShallow_AlertSetup_btn_3");
        QVERIFY(showPageOf(setting));
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(setting).center());
        shown = m_screen->getKeyBoardScreen();
        QVERIFY(shown->isVisible());
        // The keyboard reports each key, so only Enter adds to the count and the "1" typed below
        // leaves it at 0.
        connections << connect(shown->findChild<QVirtualKeyboard *>(), &QVirtualKeyboard::keyPressed, this,
                               [&answers](KeyEventInfo key) { answers += key.key == Qt::Key_Enter; });
        // Enter is only remembered here and tapped later, so it does not matter in which order the
        // keys are listed.
        for (QPushButton *key : m_screen->getKeyBoardScreen()->keyboard()->numericalKeyboard()->keys()) {
            if (key->text() == QStringLiteral("1"))
                QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(key).center());
            if (key->text() == QStringLiteral("Enter"))
                closer = key;
        }
        break;
    }
    case Panel::Notice:
        m_screen->getCustomDialog()->showDialog(QStringLiteral("Settings saved"), QStringLiteral("i"), 0);
        connections << connect(m_screen->getCustomDialog(), &CustomDialog::cancelButtonClicked, this,
                               [&answers] { ++answers; });
        shown = m_screen->getCustomDialog();
        closer = shown->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
        break;
    case Panel::Question:
        m_screen->getCustomDialog()->ask(this, QStringLiteral("Do you want to turn off automatic channel switching?"),
                                         QStringLiteral("q"), 0, [&answers] { ++answers; });
        shown = m_screen->getCustomDialog();
        closer = shown->findChild<QPushButton *>(QStringLiteral("ok_btn"));
        break;
    case Panel::ChooserOk:
    case Panel::ChooserCancel: {
        SetupLongPressScreen *chooser = m_screen->getSetupLongPressMenu();
        chooser->setOptions({QStringLiteral("50"), QStringLiteral("200")}, QStringLiteral("kHz"));
        chooser->show();
        chooser->raise();
        auto *list = chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
        // Chooses "200", the second option, so a row is selected when the panel closes. Both
        // buttons are expected to send closed once.
        list->setCurrentRow(1);
        connections << connect(chooser, &SetupLongPressScreen::closed, this, [&answers] { ++answers; });
        shown = chooser;
        closer = chooser->findChild<QPushButton *>(panel == Panel::ChooserOk ? QStringLiteral("ok_btn")
                                                                            : QStringLiteral("cancel_btn_2"));
        break;
    }
    case Panel::LongPressMenu: {
        auto *menu = child<LongPressMenuScreen>("long_press_menu");
        menu->showOptions(QStringLiteral("Change;Default:10"), QStringLiteral("Alarm Shallow"));
        menu->show();
        menu->raise();
        shown = menu;
        closer = menu->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
        answers = -1;
        break;
    }
    case Panel::ColourThemes:
        shown = child<QWidget>("color_theme_screen");
        shown->show();
        shown->raise();
        closer = shown->findChild<QPushButton *>(QStringLiteral("cancel_btn_2"));
        answers = -1;
        break;
    case Panel::AlertList:
        // Raising the alerts opens the list, so this panel needs no show() of its own.
        raiseEveryAlert();
        shown = m_screen->getAlarmWidget();
        closer = shown->findChild<QPushButton *>(QStringLiteral("exitButton"));
        answers = -1;
        break;
    }
    QVERIFY(shown && shown->isVisible());
    QVERIFY(closer && closer->isVisible());
    const QPoint at = inWindow(closer).center();
    // Makes sure nothing lies over the closing button, so the tap really lands on it.
    QCOMPARE(m_screen->childAt(at), closer);
    // What the panel covers there, as a finger would find it without it.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *beneath = m_screen->childAt(at);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QVERIFY(beneath && !shown->isAncestorOf(beneath));
    TouchCounter counter(beneath);
    QSignalSpy clicks(qobject_cast<QAbstractButton *>(closer), &QAbstractButton::clicked);

    // The first click closes the panel, and the second lands on the same point with the panel
    // gone.
    QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!closer->isVisible());
    QCOMPARE(clicks.count(), 1);
    if (answers >= 0)
        QCOMPARE(answers, 1);
    // Shows that the widget beneath really was uncovered. Its 0 touches then come from the guard
    // and not from something else lying in the way.
    QCOMPARE(m_screen->childAt(at), beneath);
    QCOMPARE(counter.touches, 0);

    // Once the guard has passed, what lies beneath takes the finger again.
    endGuards();
    QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, at);
    // Also proves that the counter works at this point, without which the 0 above would say
    // little.
    QVERIFY(counter.touches > 0);
    // The lambdas hold a reference to the local answers, so they must not outlive this function.
    // cleanup() still works on the same window and could set off their signals.
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    endGuards();
}

void tst_touchtargets::bouncedEnterLeavesMainSetupAlone_data()
{
    QTest::addColumn<Tap>("kind");
    QTest::newRow("bounce") << Tap::Bounce;
    QTest::newRow("double click") << Tap::DoubleClick;
    QTest::newRow("finger tapping twice") << Tap::Finger;
}

// The password keyboard's Enter lies over "Speed units" of MAIN SETUP: a
// bounced or doubled Enter logs in and leaves the speed unit as it was.
void tst_touchtargets::bouncedEnterLeavesMainSetupAlone()
{
    QFETCH(Tap, kind);

    auto *speed = child<QPushButton>("es_st_ScalesSpeed_OptionsSetup_btn");
    QVERIFY(showPageOf(speed));
    QScrollArea *area = nullptr;
    // Climbs from the button to the nearest scroll area around it; the loop ends at the first one
    // found, or with null at the top.
    for (QWidget *w = speed->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea *>(w);
    QVERIFY(area);
    // Whether Enter lies over the button depends on how far the page is scrolled, so it is brought
    // to the top before the overlap is measured.
    area->verticalScrollBar()->setValue(0);
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    const int unit = options->getScalesSpeed();

    PasswordWidget *password = m_screen->getPasswordWidget();
    ModelInterfaceContainer::getInstance()->valueInterface()->requestLogin();
    QVERIFY(password->isVisible());
    QPushButton *enter = nullptr;
    for (QPushButton *key : password->keyboard()->alphabeticalKeyboard()->keys()) {
        if (key->text() == QStringLiteral("Enter"))
            enter = key;
    }
    QVERIFY(enter);
    // The centre of this shared area is on both buttons, so one point serves for Enter and then
    // for the setting beneath it.
    const QRect overlap = inWindow(enter) & inWindow(speed);
    QVERIFY2(!overlap.isEmpty(), "Enter does not lie over Speed units");
    for (const QChar c : testPassword) {
        for (QPushButton *key : password->keyboard()->alphabeticalKeyboard()->keys())
            if (key->text() == QString(c))
                QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(key).center());
    }
    // Both spies start after the typing, so they record only what the tap on Enter causes. The
    // setting is watched for pressed, as a press without a release would already be a touch that
    // got through.
    QSignalSpy login(password, &PasswordWidget::login);
    QSignalSpy pressed(speed, &QPushButton::pressed);

    tapAt(handle(), overlap.center(), kind);
    QCOMPARE(login.count(), 1);
    QVERIFY(!password->isVisible());
    // With the panel closed the setting lies open at this point, so the missing press below is due
    // to the guard.
    QCOMPARE(m_screen->childAt(overlap.center()), speed);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(options->getScalesSpeed(), unit);

    // The setting itself still answers a tap of its own.
    endGuards();
    // The same point, now without a guard, must change the unit. This shows that the value stayed
    // put earlier although the button was working; cleanup() puts the old unit back.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, overlap.center());
    QVERIFY(options->getScalesSpeed() != unit);
}

void tst_touchtargets::controlsTakeAFinger_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Place>("place");
    // In the alert list these are beginnings of object names and not whole names, as the test
    // compares them with startsWith().
    for (const char *name : {"silenceAllButton", "exitButton", "helpButton", "upButton", "downButton"})
        QTest::newRow(name) << QString::fromLatin1(name) << Place::AlertList;
    QTest::newRow("ACK") << QStringLiteral("ackButton") << Place::AlertList;
    QTest::newRow("reset Cancel") << QStringLiteral("cancel_btn") << Place::ResetDialog;
    for (const char *name : {"transducer_1_navigation_btn", "transducer_2_navigation_btn", "page_graph_btn",
                             "page_table_btn", "zoom_in_btn", "zoom_out_btn", "move_left_btn", "move_right_btn",
                             "DayDimmingSetup_btn", "TwilightDimmingSetup_btn", "NightDimmingSetup_btn",
                             "OffDimmingSetup_btn", "input_nav_btn", "output_nav_btn", "error_nav_btn",
                             "checkBox_paired", "checkBox_repeater", "checkBox_disconnected", "theme_list"})
        QTest::newRow(name) << QString::fromLatin1(name) << Place::Page;
}

// At 800 x 480, 40 pixels each way of the control are there for a finger:
// drawn as its face, and taking the tap.
void tst_touchtargets::controlsTakeAFinger()
{
    QFETCH(QString, name);
    QFETCH(Place, place);

    QWidget *control = nullptr;
    switch (place) {
    case Place::AlertList:
        raiseEveryAlert();
        for (QWidget *candidate : m_screen->getAlarmWidget()->findChildren<QWidget *>()) {
            // Several buttons may share the beginning of a name, for instance one for each alert,
            // so the first visible one stands for them. If none is visible, control stays null and
            // the check after the switch fails.
            if (candidate->objectName().startsWith(name) && candidate->isVisible()) {
                control = candidate;
                break;
            }
        }
        break;
    case Place::ResetDialog: {
        auto *reset = child<QPushButton>("reset_btn");
        QVERIFY(showPageOf(reset));
        // The dialog is opened by a tap on its button, as a crew would do it, and is looked up
        // afterwards.
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(reset).center());
        auto *dialog = m_screen->findChild<SystemResetDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        control = dialog->findChild<QWidget *>(name);
        break;
    }
    case Place::Page:
        control = child<QWidget>(qPrintable(name));
        QVERIFY(showPageOf(control));
        break;
    }
    QVERIFY(control && control->isVisible());
    // A list's targets are its rows.
    if (auto *list = qobject_cast<QAbstractItemView *>(control)) {
        // Only the height of the first row is measured; the checks on face and corners below are
        // for single controls and are skipped for a list.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        QVERIFY2(row.height() >= 40, qPrintable(QString::number(row.height())));
        return;
    }
    // Leaves out what is clipped or covered. A button of 60 x 60 with its lower 25 rows scrolled
    // out of view shows 60 x 35 and fails.
    const QRect shown = control->visibleRegion().boundingRect();
    QVERIFY2(shown.width() >= 40 && shown.height() >= 40,
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    // A control can be large enough while its drawn face is not: 44 pixels high with a border of 3
    // above and below leaves 38 rows of face, which fails.
    const QSize face = faceSize(control);
    QVERIFY2(face.width() >= 40 && face.height() >= 40,
             qPrintable(QStringLiteral("face %1 x %2").arg(face.width()).arg(face.height())));
    // bottomRight() is the last pixel inside, so a 44 x 44 area at the origin is probed at (0, 0)
    // and (43, 43). A hit on a child of the control counts too; a hit on a neighbour, or on
    // nothing, fails.
    for (const QPoint &corner : {shown.topLeft(), shown.bottomRight()}) {
        const QPoint at = control->mapTo(m_screen.get(), corner);
        QWidget *hit = m_screen->childAt(at);
        QVERIFY(hit == control || control->isAncestorOf(hit));
    }
}

// Supplies main() with a QApplication and runs the private slots. The class is defined in a source
// file, so its generated moc code has to be included below it.
QTEST_MAIN(tst_touchtargets)
#include "tst_touchtargets.moc"
