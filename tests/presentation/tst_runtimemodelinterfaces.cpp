/*
 * Drives the runtime information buttons and bottom bars with mouse events and checks which value
 * they show, step, edit or store. A test makes a button whose object name gives the setting and
 * the page, binds it to that page's selector, by registration or by building its info directly,
 * then presses it and may run out the hold timer. The panels, model interfaces, selectors and
 * settings are shared by the tests, so written values and choices persist. The panels must be
 * handed to the container before the first press, and init() restores only login, panels,
 * connector and auto functions.
 */
#include "presentation/bottombarinfo.h"
#include "presentation/buttoninfocontainer.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/runtimebuttoninfo.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "presentation/runtimemodelinterface.h"
#include "presentation/setupenuminterface.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "settings/unconfirmedchanges.h"
#include "settings/validatedobject.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/liftguard.h"
#include "widgets/longpressmenuscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// Runtime information buttons and bottom bars: their registration by object
// name, their binding to the chosen value, presses, long presses and the
// long-press menu, over the real trees and the main window's real panels.
class tst_runtimemodelinterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void registrationByObjectName();
    void everyRuntimeButtonRegistersAndShowsItsChoice();
    void bottomBarArrowsStepAndHoldOpensTheChooser();
    void barGoneUnderTheFingerOpensNoChooser();
    void arrowSlidOffStepsNothing();
    void pressActsAsATapWouldWhenItComesToAct_data();
    void pressActsAsATapWouldWhenItComesToAct();
    void connectorMovesAlternativeSettings();
    void protectedSettingAsksForLoginBeforeTheEditor();
    void menuActions_data();
    void menuActions();
    void changeShownInformationRebindsAndStoresTheChoice();

private:
    // Gives null when the lookup yields no RuntimeEnumPropertyInfo, so a caller that uses the
    // result directly must pass a real setting and page.
    RuntimeEnumPropertyInfo *selector(const QString &setting, const QString &page) const
    {
        return qobject_cast<RuntimeEnumPropertyInfo *>(
            m_dataInfo->getSetupPropertyInfo(QStringLiteral("ls"), setting, page));
    }
    // A button on the window, its selector set to the item before registration.
    RuntimeScreenButton *makeButton(const QString &name, const QString &item)
    {
        // For es_rt_BottomBar2_RuntimeScreenSetupA_btn_2, part 2 is the setting BottomBar2 and
        // part 3 the page RuntimeScreenSetupA.
        const QStringList parts = name.split(QLatin1Char('_'));
        // An empty item leaves the selector at its present choice, and lets a test use a name that
        // matches no setting.
        if (!item.isEmpty())
            selector(parts.at(2), parts.at(3))->setCurrentValue(item);
        // The window owns the button, so it outlives the test that made it. As a child added to a
        // window already shown, it stays hidden until show() is called on it.
        auto *button = new RuntimeScreenButton(&m_window);
        button->setObjectName(name);
        m_buttons.append(button);
        return button;
    }
    // The lift follows the press at once, well inside the 1000 ms hold, so this is a tap and not a
    // long press.
    void tap(QPushButton *button)
    {
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
    }

    EnumPropertyInfo *autoFunctions() const
    {
        return qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(
            QStringLiteral("es"), QStringLiteral("AutoFunctions"), QStringLiteral("OptionsSetup")));
    }

    // Declared first, so it is constructed before the window and destroyed after it.
    TestWorkDir m_workDir;
    ESDataInfoClass *m_dataInfo = nullptr;
    QWidget m_window;
    // The panels are children of m_window, which deletes them; these pointers own nothing.
    CustomDialog *m_dialog = nullptr;
    PasswordWidget *m_password = nullptr;
    KeyBoardScreen *m_keyboardScreen = nullptr;
    SetupLongPressScreen *m_chooser = nullptr;
    LongPressMenuScreen *m_menu = nullptr;
    ModelInterfaceContainer *m_container = nullptr;
    QList<RuntimeScreenButton *> m_buttons;
};

void tst_runtimemodelinterfaces::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dataInfo = ESDataInfoClass::getInstance();
    m_window.resize(800, 480);
    m_dialog = new CustomDialog(&m_window);
    m_password = new PasswordWidget(&m_window);
    m_keyboardScreen = new KeyBoardScreen(&m_window);
    m_chooser = new SetupLongPressScreen(&m_window);
    m_menu = new LongPressMenuScreen(&m_window);
    m_window.show();
    m_container = ModelInterfaceContainer::getInstance();
    // The presses in the tests are expected to open these very panels, so they are handed over
    // before any button exists.
    m_container->setKeyBoardScreen(m_keyboardScreen);
    m_container->setPasswordWidget(m_password);
    m_container->setCustomDialog(m_dialog);
    m_container->setLongPressMenuScreen(m_menu);
    m_container->setSetupLongPressScreen(m_chooser);
    // Information buttons and bottom bars have separate hold timers. A test has to fire the one
    // that belongs to the kind of button it pressed.
    QCOMPARE(RuntimeModelInterface::getInstance()->longPressTimer()->interval(), 1000);
    QCOMPARE(BottomBarsModelInterface::getInstance()->longPressTimer()->interval(), 1000);
}

// Qt Test calls this before each test function and again before each data row, so a row does not
// inherit an open panel or a login from the one before.
void tst_runtimemodelinterfaces::init()
{
    emit m_password->logout();
    // The casts give the braced list one element type, without which the range-for does not
    // compile. Hiding matters because the tests take a visible panel as proof that the press
    // opened it.
    for (QWidget *panel : {static_cast<QWidget *>(m_dialog), static_cast<QWidget *>(m_password),
                           static_cast<QWidget *>(m_keyboardScreen), static_cast<QWidget *>(m_chooser),
                           static_cast<QWidget *>(m_menu)})
        panel->hide();
    auto *connector = qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(
        QStringLiteral("ls"), QStringLiteral("SelectedConnectorOnRuntimeScreen"), QStringLiteral("OtherLocalSettings")));
    QVERIFY(connector);
    // connectorMovesAlternativeSettings() leaves connector 2 selected, and its own first check
    // expects TransducerSetup1.
    connector->setCurrentValue(QStringLiteral("1"));
    // Rows that switch the auto functions on leave them on. A later press on Gain would then ask
    // its question from the start, instead of only after the change under the finger.
    autoFunctions()->setCurrentDisplayedValue(QStringLiteral("off"));
}

void tst_runtimemodelinterfaces::registrationByObjectName()
{
    RuntimeScreenButton *bar = makeButton(QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupB_btn_2"), QString());
    RuntimeScreenButton *information = makeButton(QStringLiteral("es_rt_Information4_RuntimeScreenSetupB_btn_2"), QString());
    // InformationX names no setting. Registration passes over such a button without failing: it
    // gets no info and is not listed among the runtime buttons.
    RuntimeScreenButton *stranger = makeButton(QStringLiteral("es_rt_InformationX_RuntimeScreenSetupB_btn_9"), QString());
    m_container->registerRuntimeButtons({information, stranger});
    m_container->registerBottomBars({bar});

    ButtonInfoContainer *runtimeInfos = RuntimeModelInterface::getInstance()->buttonInfos();
    ButtonInfoContainer *barInfos = BottomBarsModelInterface::getInstance()->buttonInfos();
    QVERIFY(barInfos->bottomBarInfo(bar));
    // The key keeps the setting and page parts of the object name and drops the prefix and the
    // button number.
    QCOMPARE(barInfos->bottomBarInfo(bar)->key(), QStringLiteral("BottomBar2_RuntimeScreenSetupB"));
    QVERIFY(!barInfos->runtimeButtonInfo(bar));
    RuntimeButtonInfo *info = runtimeInfos->runtimeButtonInfo(information);
    QVERIFY(info);
    // The info holds the same selector object that the lookup returns, so a choice set through
    // either one is seen by both.
    QCOMPARE(info->selector(), selector(QStringLiteral("Information4"), QStringLiteral("RuntimeScreenSetupB")));
    QVERIFY(!runtimeInfos->buttonInfo(stranger));
    QVERIFY(!m_container->runtimeButtons().contains(stranger));
}

void tst_runtimemodelinterfaces::everyRuntimeButtonRegistersAndShowsItsChoice()
{
    QList<RuntimeScreenButton *> information, bars;
    const QStringList pages = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (const QString &page : pages) {
        // arg(i) fills both places marked %1 and the second arg fills %2, so i = 3 on page B gives
        // es_rt_Information3_RuntimeScreenSetupB_btn_3.
        for (int i = 1; i <= 5; ++i)
            information << makeButton(QStringLiteral("es_rt_Information%1_RuntimeScreenSetup%2_btn_%1").arg(i).arg(page), QString());
        for (int i = 1; i <= 3; ++i)
            bars << makeButton(QStringLiteral("es_rt_BottomBar%1_RuntimeScreenSetup%2_btn_%1").arg(i).arg(page), QString());
    }
    m_container->registerRuntimeButtons(information);
    m_container->registerBottomBars(bars);

    ButtonInfoContainer *runtimeInfos = RuntimeModelInterface::getInstance()->buttonInfos();
    ButtonInfoContainer *barInfos = BottomBarsModelInterface::getInstance()->buttonInfos();
    for (RuntimeScreenButton *button : information + bars) {
        // Each button is looked up in the container of the interface it was registered with. A
        // button that failed to register gives null here, and the next check reports its object
        // name.
        AbstractButtonInfo *info = information.contains(button) ? static_cast<AbstractButtonInfo *>(runtimeInfos->runtimeButtonInfo(button))
                                                               : barInfos->bottomBarInfo(button);
        QVERIFY2(info && info->propertyInfo(), qPrintable(button->objectName()));
        QCOMPARE(info->propertyInfo()->name(), info->selector()->currentValue());
        QCOMPARE(button->name(), info->propertyInfo()->displayedName());
        QCOMPARE(button->value(), info->propertyInfo()->text());
    }
}

void tst_runtimemodelinterfaces::bottomBarArrowsStepAndHoldOpensTheChooser()
{
    RuntimeScreenButton *bar = makeButton(QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_2"), QStringLiteral("PicSpeed"));
    // No registration is needed: building the info is enough to bind the button, and the arrows
    // work through it while it lives.
    BottomBarInfo info(bar, selector(QStringLiteral("BottomBar2"), QStringLiteral("RuntimeScreenSetupA")));
    auto *speed = qobject_cast<EnumPropertyInfo *>(info.propertyInfo());
    QVERIFY(speed);
    QCOMPARE(speed->name(), QStringLiteral("PicSpeed"));
    QVERIFY(!bar->areArrowsHidden());
    // Index 2 leaves room on both sides, so the step up to 3 and the step back down to 2 are not
    // stopped by an end of the list.
    speed->setCurrentIndex(2);

    tap(bar->upButton());
    QCOMPARE(speed->currentIndex(), 3);
    QCOMPARE(bar->value(), speed->text());
    tap(bar->downButton());
    QCOMPARE(speed->currentIndex(), 2);

    // A step is taken on the lift, so a hold that runs out first must use up the press: the index
    // stays 2 and the chooser opens instead.
    QTest::mousePress(bar->upButton(), Qt::LeftButton);
    QVERIFY(TimerDriver::fire(BottomBarsModelInterface::getInstance()->longPressTimer()));
    QTest::mouseRelease(bar->upButton(), Qt::LeftButton);
    QCOMPARE(speed->currentIndex(), 2);
    QVERIFY(m_chooser->isVisible());
    // Emitted by hand in place of a user closing the chooser, while the info it was opened for is
    // still alive.
    emit m_chooser->closed();
}

// The bar's page turns away under a finger held on its arrow: the hold it
// started opens no chooser, and the lift steps nothing.
void tst_runtimemodelinterfaces::barGoneUnderTheFingerOpensNoChooser()
{
    LiftGuard lifts;
    RuntimeScreenButton *bar = makeButton(QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_2"), QStringLiteral("PicSpeed"));
    BottomBarInfo info(bar, selector(QStringLiteral("BottomBar2"), QStringLiteral("RuntimeScreenSetupA")));
    auto *speed = qobject_cast<EnumPropertyInfo *>(info.propertyInfo());
    QVERIFY(speed);
    speed->setCurrentIndex(2);
    // The arrow has to be visible first, otherwise hiding the bar below would change nothing.
    bar->show();
    QVERIFY(bar->upButton()->isVisible());

    QTest::mousePress(bar->upButton(), Qt::LeftButton);
    QTimer *hold = BottomBarsModelInterface::getInstance()->longPressTimer();
    QVERIFY(hold->isActive());
    bar->hide();
    // The timer is still running after the bar is hidden, so the hold does run out; the chooser
    // must stay closed because the bar is gone.
    QVERIFY(TimerDriver::fire(hold));
    QVERIFY(!m_chooser->isVisible());
    // The lift is still sent to the hidden arrow and must not count as a tap, so the index stays
    // 2.
    QTest::mouseRelease(bar->upButton(), Qt::LeftButton);
    QCOMPARE(speed->currentIndex(), 2);
    QVERIFY(!m_chooser->isVisible());
}

// A finger slid off the bar's arrow before its lift steps nothing, as a
// button slid off clicks nothing.
void tst_runtimemodelinterfaces::arrowSlidOffStepsNothing()
{
    RuntimeScreenButton *bar = makeButton(QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_2"), QStringLiteral("PicSpeed"));
    BottomBarInfo info(bar, selector(QStringLiteral("BottomBar2"), QStringLiteral("RuntimeScreenSetupA")));
    auto *speed = qobject_cast<EnumPropertyInfo *>(info.propertyInfo());
    QVERIFY(speed);
    speed->setCurrentIndex(2);
    bar->show();
    // Events go through the window handle so that Qt itself finds the widget under the point and
    // keeps the pressed arrow as the receiver while the finger moves.
    QWindow *handle = m_window.windowHandle();
    const QPoint on = bar->upButton()->mapTo(&m_window, bar->upButton()->rect().center());
    // A full bar height plus 40 pixels below the arrow's centre: with a bar 60 high that is 100
    // pixels down, clear of the bar.
    const QPoint off = on + QPoint(0, bar->height() + 40);

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseMove(handle, off);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, off);
    QCOMPARE(speed->currentIndex(), 2);
    // The lift must also end the hold, or the chooser could open later with no finger on the
    // arrow.
    QVERIFY(!BottomBarsModelInterface::getInstance()->longPressTimer()->isActive());
    // A plain click at the same point steps from 2 to 3, which proves that the point does hit the
    // arrow and that sliding off was what prevented the step.
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, on);
    QCOMPARE(speed->currentIndex(), 3);
}

// What changes under a finger held on a button's up arrow, as the junction
// box or another panel changes it.
enum class UnderTheFinger { AutoFunctionsOn, ValueChanged, ValueWrittenAgain, ButtonTurned };
// Lets QVariant carry the enum, which the data table needs for its column and for QFETCH.
Q_DECLARE_METATYPE(UnderTheFinger)

void tst_runtimemodelinterfaces::pressActsAsATapWouldWhenItComesToAct_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    QTest::addColumn<UnderTheFinger>("change");
    // With held set, the hold runs out before the lift. The three columns after it are the
    // expected outcomes, and no row expects more than one of them.
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("chooser");

    // One button of each kind, so the rows reach both model interfaces; the test tells the kind
    // from the setting part of the name.
    const QString bar = QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_2");
    const QString information = QStringLiteral("es_rt_Information5_RuntimeScreenSetupA_btn_5");
    QTest::newRow("Gain lifted, the auto functions come on: asks first")
        << bar << "CombinedGain" << UnderTheFinger::AutoFunctionsOn << false << false << true << false;
    QTest::newRow("Gain held to its chooser, the auto functions come on: asks, no chooser")
        << bar << "CombinedGain" << UnderTheFinger::AutoFunctionsOn << true << false << true << false;
    QTest::newRow("information button's Gain lifted, the auto functions come on: asks first")
        << information << "CombinedGain" << UnderTheFinger::AutoFunctionsOn << false << false << true << false;
    QTest::newRow("lifted, its value changed: steps nothing")
        << bar << "PicSpeed" << UnderTheFinger::ValueChanged << false << false << false << false;
    // Writing the same value is no change, so the lift still steps, from 2 to 3.
    QTest::newRow("lifted, its value written again unchanged: steps")
        << bar << "PicSpeed" << UnderTheFinger::ValueWrittenAgain << false << true << false << false;
    QTest::newRow("lifted, the auto functions come on: a setting without auto mode steps")
        << bar << "PicSpeed" << UnderTheFinger::AutoFunctionsOn << false << true << false << false;
    // Unlike a step, opening the chooser does not build on the value seen at the press, so a
    // changed value does not stop it.
    QTest::newRow("held, its value changed: the chooser opens on the value shown")
        << bar << "PicSpeed" << UnderTheFinger::ValueChanged << true << false << false << true;
    QTest::newRow("lifted, the button turned to another value: steps neither")
        << information << "PicSpeed" << UnderTheFinger::ButtonTurned << false << false << false << false;
    QTest::newRow("held, the button turned to another value: no chooser")
        << information << "PicSpeed" << UnderTheFinger::ButtonTurned << true << false << false << false;
}

// A press acts when it is lifted, or when its hold runs out, as a tap on its
// control would at that moment: where the auto functions came on under the
// finger it asks about them first, as a tap does, and changes nothing; a
// step from a value changed under the finger, or on a button turned to
// another value, is not taken.
void tst_runtimemodelinterfaces::pressActsAsATapWouldWhenItComesToAct()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    QFETCH(UnderTheFinger, change);
    QFETCH(bool, held);
    QFETCH(bool, steps);
    QFETCH(bool, asks);
    QFETCH(bool, chooser);

    RuntimeScreenButton *pressed = makeButton(button, item);
    const QStringList parts = button.split(QLatin1Char('_'));
    RuntimeEnumPropertyInfo *choice = selector(parts.at(2), parts.at(3));
    std::unique_ptr<AbstractButtonInfo> info;
    AbstractModelInterface *model = nullptr;
    // The setting's name decides the type of info and the interface whose timer the press starts.
    // Firing the other interface's timer would test nothing.
    if (parts.at(2).startsWith(QLatin1String("BottomBar"))) {
        info = std::make_unique<BottomBarInfo>(pressed, choice);
        model = BottomBarsModelInterface::getInstance();
    } else {
        info = std::make_unique<RuntimeButtonInfo>(pressed, choice);
        model = RuntimeModelInterface::getInstance();
    }
    auto *setting = qobject_cast<EnumPropertyInfo *>(info->propertyInfo());
    QVERIFY(setting);
    QCOMPARE(setting->name(), item);
    QObject *source = setting->sourceObject();
    const QByteArray name = item.toLatin1();
    // Written straight to the source object, as a change from outside would arrive; the check
    // after it makes sure that the info follows.
    source->setProperty(name.constData(), 2);
    QCOMPARE(setting->currentIndex(), 2);
    pressed->show();
    // Gain's step would be refused with no junction box: tried or sent, it shows here.
    QSignalSpy refused(UnconfirmedChanges::instance(), &UnconfirmedChanges::refused);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QTest::mousePress(pressed->upButton(), Qt::LeftButton);
    QVERIFY(model->longPressTimer()->isActive());
    switch (change) {
    case UnderTheFinger::AutoFunctionsOn:
        // A stored 0 is shown as ON, so the change is written as a number and confirmed by its
        // displayed text.
        autoFunctions()->sourceObject()->setProperty("AutoFunctions", 0);
        QCOMPARE(autoFunctions()->currentDisplayedValue(), QStringLiteral("ON"));
        break;
    case UnderTheFinger::ValueChanged:
        // Moves the value from 2 to 4. The lift must leave it there: 5 would be a step from the
        // new value and 3 a step from the old one.
        source->setProperty(name.constData(), 4);
        break;
    case UnderTheFinger::ValueWrittenAgain:
        source->setProperty(name.constData(), 2);
        break;
    case UnderTheFinger::ButtonTurned:
        // Changing the selector rebinds the info at once. The arrow must stay visible, so that the
        // lift is refused for the changed value and not because the arrow is gone.
        choice->setCurrentValue(QStringLiteral("ShowMarks"));
        QCOMPARE(info->propertyInfo()->name(), QStringLiteral("ShowMarks"));
        QVERIFY(pressed->upButton()->isVisible());
        break;
    }
    // Read after the change, so it is 4 where the value was changed and 2 where it was not; the
    // expected step counts from here.
    const int before = setting->currentIndex();
    // The same object as setting unless the button was turned. Both are kept so that a step on
    // either value would be noticed.
    auto *turnedTo = qobject_cast<EnumPropertyInfo *>(info->propertyInfo());
    const int turnedToBefore = turnedTo->currentIndex();
    // The timer is fired between press and lift; the lift still follows and must add no step of
    // its own.
    if (held)
        QVERIFY(TimerDriver::fire(model->longPressTimer()));
    QTest::mouseRelease(pressed->upButton(), Qt::LeftButton);

    QCOMPARE(setting->currentIndex(), steps ? before + 1 : before);
    if (turnedTo != setting)
        QCOMPARE(turnedTo->currentIndex(), turnedToBefore);
    // A refused step could leave the index unchanged, so the index alone would not show that one
    // was tried.
    if (item == QLatin1String("CombinedGain"))
        QCOMPARE(refused.count() + sent.count(), 0);
    QCOMPARE(m_dialog->isVisible(), asks);
    // The dialog is shared, so its being visible does not yet prove that it asks about the auto
    // functions.
    if (asks)
        QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("Do you want to turn off the auto functions?"));
    QCOMPARE(m_chooser->isVisible(), chooser);
    if (chooser)
        emit m_chooser->closed();
}

void tst_runtimemodelinterfaces::connectorMovesAlternativeSettings()
{
    RuntimeScreenButton *button = makeButton(QStringLiteral("es_rt_Information2_RuntimeScreenSetupC_btn_2"), QStringLiteral("Draft"));
    RuntimeButtonInfo info(button, selector(QStringLiteral("Information2"), QStringLiteral("RuntimeScreenSetupC")));
    QCOMPARE(info.propertyInfo()->name(), QStringLiteral("Draft"));
    QCOMPARE(info.propertyInfo()->sourceObject()->objectName(), QStringLiteral("TransducerSetup1"));

    auto *connector = qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(
        QStringLiteral("ls"), QStringLiteral("SelectedConnectorOnRuntimeScreen"), QStringLiteral("OtherLocalSettings")));
    // Only the setting is changed. The info follows by itself and moves its binding from
    // TransducerSetup1 to TransducerSetup2.
    connector->setCurrentValue(QStringLiteral("2"));
    QCOMPARE(info.connector(), QStringLiteral("2"));
    QCOMPARE(info.propertyInfo()->sourceObject()->objectName(), QStringLiteral("TransducerSetup2"));
    QCOMPARE(button->value(), info.propertyInfo()->text());

    // The button follows the new binding only.
    info.propertyInfo()->sourceObject()->setProperty("Draft", 3.5);
    QCOMPARE(button->value(), info.propertyInfo()->text());
    // Taken while connector 2 shows 3.5. The 1.25 written to the first transducer differs from it,
    // so a binding left over from connector 1 would change the text.
    const QString shown = button->value();
    m_dataInfo->getSetupPropertyInfo(QStringLiteral("es"), QStringLiteral("Draft"), QStringLiteral("TransducerSetup1"))
        ->sourceObject()->setProperty("Draft", 1.25);
    QCOMPARE(button->value(), shown);
}

void tst_runtimemodelinterfaces::protectedSettingAsksForLoginBeforeTheEditor()
{
    RuntimeScreenButton *button = makeButton(QStringLiteral("es_rt_Information3_RuntimeScreenSetupA_btn_3"), QStringLiteral("Draft"));
    RuntimeButtonInfo info(button, selector(QStringLiteral("Information3"), QStringLiteral("RuntimeScreenSetupA")));
    auto *draft = qobject_cast<ValuePropertyInfo *>(info.propertyInfo());
    QVERIFY(draft && draft->isProtected());
    // With the arrows hidden, the tap has to go to the single button.
    QVERIFY(button->areArrowsHidden());

    tap(button->singleButton());
    QVERIFY(m_password->isVisible());
    QVERIFY(!m_keyboardScreen->isVisible());
    // The press ended in a question for the password, so no hold may be left running that would
    // act later.
    QVERIFY(!RuntimeModelInterface::getInstance()->longPressTimer()->isActive());

    // Stands in for a correct password; the same tap then reaches the editor.
    emit m_password->login();
    tap(button->singleButton());
    QVERIFY(m_keyboardScreen->isVisible());
}

void tst_runtimemodelinterfaces::menuActions_data()
{
    QTest::addColumn<QString>("item");
    // The action is chosen by the text of the menu entry, and a default is read from the number
    // after its colon.
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("logged");

    QTest::newRow("default of a value") << QStringLiteral("AlarmShallow") << QStringLiteral(" Set to \n Default Value :10")
                                        << QStringLiteral("10") << QString();
    QTest::newRow("reset of a value") << QStringLiteral("AlarmShallow") << QStringLiteral(" Reset Value")
                                      << QStringLiteral("0") << QString();
    // The enumeration starts at 4 and the same entry with 10 leaves it at 0, so the action did
    // take effect although 10 is not the result.
    QTest::newRow("default of an enumeration") << QStringLiteral("PicSpeed") << QStringLiteral(" Set to \n Default Value :10")
                                               << QStringLiteral("0") << QString();
    QTest::newRow("reset of an enumeration")
        << QStringLiteral("PicSpeed") << QStringLiteral(" Reset Value") << QStringLiteral("4")
        << QStringLiteral("no reset value defined for setup_enum properties (RuntimeModelInterface::resetPropertyValue())");
    // With no number after the colon there is nothing to set: the value keeps its starting 7 and a
    // message is logged.
    QTest::newRow("default without a number")
        << QStringLiteral("AlarmShallow") << QStringLiteral(" Set to \n Default Value :") << QStringLiteral("7")
        << QStringLiteral("ModelInterface::makeLongPressChange -> Default value is not correct (can't be converted to a number)!");
    QTest::newRow("change of an enumeration")
        << QStringLiteral("PicSpeed") << QStringLiteral(" Modify Value") << QStringLiteral("4")
        << QStringLiteral("ModelInterface::makeLongPressChange -> Changing value on long press is not defined for EnumProperties!");
}

void tst_runtimemodelinterfaces::menuActions()
{
    QFETCH(QString, item);
    QFETCH(QString, details);
    QFETCH(QString, expected);
    QFETCH(QString, logged);

    RuntimeScreenButton *button = makeButton(QStringLiteral("es_rt_Information5_RuntimeScreenSetupA_btn_5"), item);
    RuntimeButtonInfo info(button, selector(QStringLiteral("Information5"), QStringLiteral("RuntimeScreenSetupA")));
    PropertyInfo *property = info.propertyInfo();
    QCOMPARE(property->name(), item);
    QObject *source = property->sourceObject();
    // The starting values 4 and 7 differ from the results 0 and 10, so an action that did nothing
    // can be told from one that worked.
    source->setProperty(item.toLatin1().constData(), item == QLatin1String("PicSpeed") ? QVariant(4) : QVariant(7.0));
    if (auto *enumeration = qobject_cast<EnumPropertyInfo *>(property))
        enumeration->setCurrentIndex(4);

    // The menu's signal carries only text, so the press is what tells the model which button, and
    // so which property, the action is for.
    QTest::mousePress(button->singleButton(), Qt::LeftButton);
    QTest::mouseRelease(button->singleButton(), Qt::LeftButton);
    // Stopped so that a hold cannot run out and act in the middle of the menu check.
    RuntimeModelInterface::getInstance()->longPressTimer()->stop();
    // The tap may have stepped the enumeration, so it is put back to 4.
    if (auto *enumeration = qobject_cast<EnumPropertyInfo *>(property))
        enumeration->setCurrentIndex(4);
    m_keyboardScreen->hide();
    // Shown by hand, so that the check below can see the action close it.
    m_menu->show();

    // Starts after the tap, so messages logged by the tap are not counted.
    MessageCapture capture;
    emit m_menu->signalRemoteChange(details);
    // Compared as text, where a whole double has no fraction: 7.0 reads as 7.
    QCOMPARE(source->property(item.toLatin1().constData()).toString(), expected);
    QVERIFY(!m_menu->isVisible());
    if (!logged.isEmpty())
        QCOMPARE(capture.count(logged), 1);
}

void tst_runtimemodelinterfaces::changeShownInformationRebindsAndStoresTheChoice()
{
    RuntimeScreenButton *button = makeButton(QStringLiteral("es_rt_Information1_RuntimeScreenSetupA_btn_1"), QStringLiteral("Draft"));
    RuntimeEnumPropertyInfo *choice = selector(QStringLiteral("Information1"), QStringLiteral("RuntimeScreenSetupA"));
    RuntimeButtonInfo info(button, choice);
    // Draft is protected, so without the login the tap would lead to the password panel and not to
    // the editor.
    emit m_password->login();
    tap(button->singleButton());
    m_keyboardScreen->hide();

    MessageCapture capture;
    // A value outside the selector's list is ignored: the button stays bound to Draft.
    emit m_menu->informationChanged(QStringLiteral("NoSuchValue"));
    QCOMPARE(info.propertyInfo()->name(), QStringLiteral("Draft"));
    QVERIFY(!m_menu->isVisible());

    emit m_menu->informationChanged(QStringLiteral("DepthKeel"));
    QCOMPARE(info.propertyInfo(), m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("DepthKeel")));
    QCOMPARE(choice->currentValue(), QStringLiteral("DepthKeel"));
    // The page stores the choice as its index in the list. DepthSurface is 0, so DepthKeel is
    // stored as 1.
    QCOMPARE(choice->sourceObject()->property("Information1").toInt(), choice->indexOfValue(QStringLiteral("DepthKeel")));
    QCOMPARE(choice->indexOfValue(QStringLiteral("DepthKeel")), 1);
    QCOMPARE(button->name(), info.propertyInfo()->displayedName());
    // The menu offers the new value's options; showing it is left to whoever opens it.
    QVERIFY(m_menu->findChild<QLabel *>(QStringLiteral("title_label"))->text().contains(info.propertyInfo()->displayedName()));

    // A runtime depth neither steps on a tap nor acts on a hold.
    auto *runtime = qobject_cast<ValidatedObject *>(info.propertyInfo()->sourceObject());
    QVERIFY(runtime);
    // Set before the shown text is read, so that the comparison at the end covers the press and
    // the hold and not a change of validity.
    runtime->setPropertyValid(QStringLiteral("DepthKeel"), true);
    const QString shown = button->value();
    QTest::mousePress(button->singleButton(), Qt::LeftButton);
    // The press does start the timer for a runtime depth, so the hold has its chance to act and
    // must still change nothing.
    QVERIFY(TimerDriver::fire(RuntimeModelInterface::getInstance()->longPressTimer()));
    QTest::mouseRelease(button->singleButton(), Qt::LeftButton);
    QCOMPARE(button->value(), shown);
}

// Creates the application object before the test object, which is required because the test has a
// QWidget as a member.
QTEST_MAIN(tst_runtimemodelinterfaces)
#include "tst_runtimemodelinterfaces.moc"
