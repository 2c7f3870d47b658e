/*
 * Presses real buttons bound to settings and checks what the two setup interfaces do with them. An
 * enumeration's button steps on release or opens the chooser when the long-press timer runs out; a
 * value's button opens the keyboard screen. In front of both stand validity, the login and, for
 * settings with an auto mode, the question about the auto functions. The interfaces, the settings
 * and the panels live on from test to test, so init resets login, panels and auto functions, and a
 * test that binds a local button unbinds it before the button is destroyed.
 */
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupenuminterface.h"
#include "presentation/setupvalueinterface.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/validatedobject.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/customlayout.h"
#include "widgets/keyboardscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/setuplongpressscreen.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Both image helpers convert to the same pixel format, because QImage compares images of different
// formats as unequal even when they look alike.
QImage imageOf(QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The setup interfaces as the operator meets them: short and long presses of
// bound buttons, the access login, the auto-functions question and the keyboard
// editor, over the real settings trees and the main window's real panels.
class tst_setupmodelinterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tapStepsAndHoldOpensTheChooser();
    void protectedEnumerationAsksForLoginUntilLoggedIn();
    void invalidValueDoesNothing();
    void autoFunctionsQuestionBlocksThePress();
    void pressActsAsATapWouldWhenItComesToAct_data();
    void pressActsAsATapWouldWhenItComesToAct();
    void loginRunOutUnderTheFingerIsAskedFor_data();
    void loginRunOutUnderTheFingerIsAskedFor();
    void valueEntry_data();
    void valueEntry();
    void cancelWritesNothingAndNextOpeningStartsEmpty();
    void ipAddressWarnsOutsideApprovedRanges_data();
    void ipAddressWarnsOutsideApprovedRanges();
    void directOpeningsOfProtectedSettingsAskForLogin();
    void dragFromAButtonOpensNothing_data();
    void dragFromAButtonOpensNothing();
    void slidOffTheButtonStepsNothing();

private:
    // The prefix selects the tree, es or ls. A setting that is not found or is not an enumeration
    // gives null, so callers check the result before they rely on it. The info stays owned by its
    // tree.
    EnumPropertyInfo *enumInfo(const QString &prefix, const QString &name, const QString &object) const
    {
        return qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(prefix, name, object));
    }
    ValuePropertyInfo *valueInfo(const QString &prefix, const QString &name, const QString &object) const
    {
        return qobject_cast<ValuePropertyInfo *>(m_dataInfo->getSetupPropertyInfo(prefix, name, object));
    }
    // The dialog's parts are found by object name, so renaming one in the dialog makes this return
    // null.
    QPushButton *dialogButton(const char *name) const { return m_dialog->findChild<QPushButton *>(name); }
    QString dialogText() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    QImage dialogIcon() const { return imageOf(m_dialog->findChild<QLabel *>(QStringLiteral("icon_label"))); }
    // Press and release follow without a wait between them, so the hold cannot run out and the
    // press counts as short.
    void tap(QPushButton *button)
    {
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
    }
    // Keys as the on-screen keyboard reports them.
    void typeKeys(const QStringList &texts)
    {
        // The signal is emitted on the keyboard itself, so no key widget is involved and the entry
        // logic receives the same kind of event.
        QVirtualKeyboard *keyboard = m_keyboardScreen->keyboard();
        for (const QString &text : texts) {
            // Three words stand for special keys. For other texts the first character gives the
            // key code, 49 for the text 1, so an empty text must not be passed.
            if (text == QLatin1String("Enter"))
                emit keyboard->keyPressed(KeyEventInfo(6, Qt::Key_Enter, QStringLiteral("\r\r")));
            else if (text == QLatin1String("Cancel"))
                emit keyboard->keyPressed(KeyEventInfo(6, Qt::Key_Cancel, QString()));
            else if (text == QLatin1String("Backspace"))
                emit keyboard->keyPressed(KeyEventInfo(6, Qt::Key_Backspace, QString()));
            else
                emit keyboard->keyPressed(KeyEventInfo(6, text.at(0).unicode(), text));
        }
    }

    // Declared first and therefore destroyed last, after the window and the panels in it.
    TestWorkDir m_workDir;
    ESDataInfoClass *m_dataInfo = nullptr;
    // Parent of the panels below and of the tests' buttons. It deletes the panels with itself, so
    // their pointers are not owned here.
    QWidget m_window;
    CustomDialog *m_dialog = nullptr;
    PasswordWidget *m_password = nullptr;
    KeyBoardScreen *m_keyboardScreen = nullptr;
    SetupLongPressScreen *m_chooser = nullptr;
    SetupEnumInterface *m_enums = nullptr;
    SetupValueInterface *m_values = nullptr;
    EnumPropertyInfo *m_autoFunctions = nullptr;
};

void tst_setupmodelinterfaces::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dataInfo = ESDataInfoClass::getInstance();
    m_window.resize(800, 480);
    m_dialog = new CustomDialog(&m_window);
    m_password = new PasswordWidget(&m_window);
    m_keyboardScreen = new KeyBoardScreen(&m_window);
    m_chooser = new SetupLongPressScreen(&m_window);
    // Showing the window also shows the children created before it, so the panels are hidden after
    // this call and not before.
    m_window.show();
    m_dialog->hide();
    m_password->hide();
    m_keyboardScreen->hide();
    m_chooser->hide();

    ModelInterfaceContainer *container = ModelInterfaceContainer::getInstance();
    // Registering these panels means that the widgets the interfaces open are the ones the tests
    // look at.
    container->setKeyBoardScreen(m_keyboardScreen);
    container->setPasswordWidget(m_password);
    container->setCustomDialog(m_dialog);
    container->setSetupLongPressScreen(m_chooser);
    m_enums = SetupEnumInterface::getInstance();
    m_values = SetupValueInterface::getInstance();
    // The hold lasts 1000 ms and fires once. Later tests run the timer out by hand, so the real
    // length is checked here.
    QCOMPARE(m_enums->longPressTimer()->interval(), 1000);
    QVERIFY(m_enums->longPressTimer()->isSingleShot());
    m_autoFunctions = enumInfo(QStringLiteral("es"), QStringLiteral("AutoFunctions"), QStringLiteral("OptionsSetup"));
    QVERIFY(m_autoFunctions);
}

void tst_setupmodelinterfaces::init()
{
    // Sent as the password panel would send it, so that a login made in one test does not carry
    // over to the next.
    emit m_password->logout();
    m_password->hide();
    m_dialog->hide();
    m_keyboardScreen->hide();
    m_chooser->hide();
    // With the auto functions on, a press on a setting with an auto mode would raise the question
    // instead of acting. Tests that want the question switch them on themselves.
    m_autoFunctions->setCurrentDisplayedValue(QStringLiteral("off"));
}

void tst_setupmodelinterfaces::tapStepsAndHoldOpensTheChooser()
{
    EnumPropertyInfo *speed = enumInfo(QStringLiteral("ls"), QStringLiteral("PicSpeed"), QStringLiteral("RuntimeScreenSetupA"));
    QVERIFY(speed);
    QPushButton forward(&m_window), reverse(&m_window);
    speed->setButton(&forward);
    speed->setReverseButton(&reverse);
    // Starting at index 2 leaves room to step both up and down without reaching an end of the
    // list.
    speed->setCurrentIndex(2);

    tap(&forward);
    QCOMPARE(speed->currentIndex(), 3);
    tap(&reverse);
    QCOMPARE(speed->currentIndex(), 2);

    QTest::mousePress(&forward, Qt::LeftButton);
    // Runs the hold out at once instead of waiting a second, and reports whether the timer could
    // be fired.
    QVERIFY(TimerDriver::fire(m_enums->longPressTimer()));
    QTest::mouseRelease(&forward, Qt::LeftButton);
    // The release that ends a hold must not count as a tap as well, so the index is still 2.
    QCOMPARE(speed->currentIndex(), 2);
    QVERIFY(m_chooser->isVisible());
    QCOMPARE(m_chooser->findChild<QLabel *>(QStringLiteral("title_label_2"))->text(),
             QStringLiteral("Select value for PIC Speed :"));
    // This setting has no auto mode to offer, so the chooser hides its auto button.
    QVERIFY(!m_chooser->findChild<QPushButton *>(QStringLiteral("auto_btn"))->isVisible());
    auto *list = m_chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QStringList shown;
    // Rows without text are skipped, so the first and last entries compared below are real
    // choices.
    for (int row = 0; row < list->count(); ++row)
        if (!list->item(row)->text().isEmpty())
            shown << list->item(row)->text();
    QCOMPARE(shown.first(), QStringLiteral("5 min"));
    QCOMPARE(shown.last(), QStringLiteral("24 hr"));

    // A position in the filtered list is used as a row of the widget, which holds as long as no
    // blank row comes before the chosen entry.
    list->setCurrentRow(shown.indexOf(QStringLiteral("30 min")));
    QTest::mouseClick(m_chooser->findChild<QPushButton *>(QStringLiteral("ok_btn")), Qt::LeftButton);
    QCOMPARE(speed->currentIndex(), 3);
    // The choice has to reach the settings object too, which stores the index 3 and not the text
    // 30 min.
    QCOMPARE(speed->sourceObject()->property("PicSpeed").toInt(), 3);

    // The chooser's connections end with it: a later OK of another owner changes nothing here.
    emit m_chooser->valueChanged(QStringLiteral("5 min"));
    QCOMPARE(speed->currentIndex(), 3);
    // The setting outlives this function and the two buttons do not, so they are unbound here.
    speed->setButton(nullptr);
    speed->setReverseButton(nullptr);
}

void tst_setupmodelinterfaces::protectedEnumerationAsksForLoginUntilLoggedIn()
{
    EnumPropertyInfo *type = enumInfo(QStringLiteral("es"), QStringLiteral("AlertType"), QStringLiteral("AlertSetup"));
    // The null test comes first, so a missing setting fails the check instead of being
    // dereferenced.
    QVERIFY(type && type->isProtected());
    QPushButton button(&m_window);
    type->setButton(&button);
    type->setCurrentIndex(0);

    QTest::mousePress(&button, Qt::LeftButton);
    // The login is asked for at the press already, and the hold does not start, so neither the
    // release nor a long press can act on the setting.
    QVERIFY(m_password->isVisible());
    QVERIFY(m_password->keyboard()->isVisible());
    QVERIFY(!m_enums->longPressTimer()->isActive());
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(type->currentValue(), QStringLiteral("ALF"));
    QVERIFY(!m_chooser->isVisible());

    emit m_password->login();
    QVERIFY(!m_password->isVisible());
    // One login counts for enumerations and values alike, since both interfaces listen to the same
    // password panel.
    QVERIFY(m_enums->isLoggedIn());
    QVERIFY(m_values->isLoggedIn());
    tap(&button);
    // The tap after the login is the first to step, from ALF at index 0 to ALR. The press that
    // asked for the login was not made up for later.
    QCOMPARE(type->currentValue(), QStringLiteral("ALR"));

    // Logging out brings the protection back at once; the next press asks again and the value
    // stays at ALR.
    emit m_password->logout();
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QVERIFY(m_password->isVisible());
    QCOMPARE(type->currentValue(), QStringLiteral("ALR"));
    type->setButton(nullptr);
}

void tst_setupmodelinterfaces::invalidValueDoesNothing()
{
    EnumPropertyInfo *type = enumInfo(QStringLiteral("es"), QStringLiteral("AlertType"), QStringLiteral("AlertSetup"));
    EnumPropertyInfo *gain = enumInfo(QStringLiteral("es"), QStringLiteral("CombinedGain"), QStringLiteral("TransducerSetup1"));
    QVERIFY(type && gain);
    // Validity is kept by the settings object, not by the info, so the test reaches through
    // sourceObject to change it.
    auto *alertSetup = qobject_cast<ValidatedObject *>(type->sourceObject());
    auto *transducer = qobject_cast<ValidatedObject *>(gain->sourceObject());
    QVERIFY(alertSetup && transducer);
    alertSetup->setPropertyValid(QStringLiteral("AlertType"), false);
    transducer->setPropertyValid(QStringLiteral("CombinedGain"), false);
    // Each setting would otherwise raise something: AlertType is protected while nobody is logged
    // in, and CombinedGain has an auto mode while the auto functions are on. Seeing neither panel
    // shows that validity is tested ahead of both.
    m_autoFunctions->setCurrentDisplayedValue(QStringLiteral("ON"));

    for (EnumPropertyInfo *info : {type, gain}) {
        QPushButton button(&m_window);
        info->setButton(&button);
        const int before = info->currentIndex();
        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(!m_enums->longPressTimer()->isActive());
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(info->currentIndex(), before);
        // The button ends with this pass of the loop, so it is unbound while it still exists.
        info->setButton(nullptr);
    }
    QVERIFY(!m_password->isVisible());
    QVERIFY(!m_dialog->isVisible());
    // Later tests use the same two settings and would find them dead to presses if they stayed
    // invalid.
    alertSetup->setPropertyValid(QStringLiteral("AlertType"), true);
    transducer->setPropertyValid(QStringLiteral("CombinedGain"), true);
}

void tst_setupmodelinterfaces::autoFunctionsQuestionBlocksThePress()
{
    EnumPropertyInfo *gain = enumInfo(QStringLiteral("es"), QStringLiteral("CombinedGain"), QStringLiteral("TransducerSetup1"));
    QVERIFY(gain && gain->hasAutoMode());
    QPushButton button(&m_window);
    gain->setButton(&button);
    gain->setCurrentIndex(4);
    m_autoFunctions->setCurrentDisplayedValue(QStringLiteral("ON"));
    // The source object is known here as a plain QObject, so the signal is named by text. Such a
    // name is resolved at run time, which is why the spy is checked for validity next.
    QSignalSpy autoWrites(m_autoFunctions->sourceObject(), SIGNAL(AutoFunctionsChanged(int)));
    QVERIFY(autoWrites.isValid());

    // The second tap comes while the question is already due. It must neither step the gain nor
    // cause a second write when the question is answered.
    tap(&button);
    tap(&button);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Do you want to turn off the auto functions?"));
    QCOMPARE(dialogIcon(), resourceImage(QStringLiteral(":/Resources/question")));
    QCOMPARE(gain->currentIndex(), 4);
    QVERIFY(!m_enums->longPressTimer()->isActive());

    QTest::mouseClick(dialogButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(m_autoFunctions->currentDisplayedValue(), QStringLiteral("off"));
    // The stored number is the index of the choice: 1 is off, and 0, as written in a later test,
    // is on.
    QCOMPARE(m_autoFunctions->sourceObject()->property("AutoFunctions").toInt(), 1);
    // One OK gives one write, although the button was tapped twice.
    QCOMPARE(autoWrites.count(), 1);

    // With the auto functions off the same button steps as any other.
    tap(&button);
    QCOMPARE(gain->currentIndex(), 5);
    gain->setButton(nullptr);
}

void tst_setupmodelinterfaces::pressActsAsATapWouldWhenItComesToAct_data()
{
    QTest::addColumn<bool>("autoFunctionsOn");
    QTest::addColumn<bool>("held");
    // The index written to the gain between press and release. The press starts at 4, so 4 here
    // means a write without a change.
    QTest::addColumn<int>("valueUnderTheFinger");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("asks");
    // Both rows with the auto functions on expect 4 afterwards: the question takes the place of
    // the step and of the chooser.
    QTest::newRow("lifted, the auto functions come on: asks first") << true << false << 4 << 4 << true;
    QTest::newRow("held, the auto functions come on: asks, no chooser") << true << true << 4 << 4 << true;
    // The operator pressed while 4 was shown, so a lift that finds 7 leaves it at 7 and does not
    // go on to 8.
    QTest::newRow("lifted, the value changed: steps nothing") << false << false << 7 << 7 << false;
    // Writing 4 over 4 is no change under the finger, so the lift steps to 5 as usual.
    QTest::newRow("lifted, the value written again unchanged: steps") << false << false << 4 << 5 << false;
}

// A setting's press acts at its lift, or as its hold runs out, as a tap on
// it would then: the auto functions come on under the finger are asked
// about first, and no step is taken from a value changed under it.
void tst_setupmodelinterfaces::pressActsAsATapWouldWhenItComesToAct()
{
    QFETCH(bool, autoFunctionsOn);
    QFETCH(bool, held);
    QFETCH(int, valueUnderTheFinger);
    QFETCH(int, after);
    QFETCH(bool, asks);
    EnumPropertyInfo *gain = enumInfo(QStringLiteral("es"), QStringLiteral("CombinedGain"), QStringLiteral("TransducerSetup1"));
    QPushButton button(&m_window);
    gain->setButton(&button);
    gain->setCurrentIndex(4);

    // The auto functions are still off at this point, so the press is accepted and the hold
    // starts. The changes below then fall between press and lift.
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(m_enums->longPressTimer()->isActive());
    // As the junction box writes them.
    if (autoFunctionsOn)
        m_autoFunctions->sourceObject()->setProperty("AutoFunctions", 0);
    // Written to the settings object rather than through the info, so it arrives as a change from
    // outside would.
    gain->sourceObject()->setProperty("CombinedGain", valueUnderTheFinger);
    if (held)
        QVERIFY(TimerDriver::fire(m_enums->longPressTimer()));
    // In the held case the timer has already been dealt with, and this release must add no step of
    // its own.
    QTest::mouseRelease(&button, Qt::LeftButton);

    QCOMPARE(gain->currentIndex(), after);
    QCOMPARE(m_dialog->isVisible(), asks);
    if (asks)
        QCOMPARE(dialogText(), QStringLiteral("Do you want to turn off the auto functions?"));
    // The chooser stays closed in all four rows, including the one in which the hold ran out.
    QVERIFY(!m_chooser->isVisible());
    gain->setButton(nullptr);
}

void tst_setupmodelinterfaces::loginRunOutUnderTheFingerIsAskedFor_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("lifted") << false;
    QTest::newRow("held to its chooser") << true;
}

// A protected setting pressed while logged in, the login running out under
// the finger: at the lift, or as the hold runs out, the login is asked for,
// as a tap asks then, and the setting neither steps nor offers its chooser.
void tst_setupmodelinterfaces::loginRunOutUnderTheFingerIsAskedFor()
{
    QFETCH(bool, held);
    EnumPropertyInfo *type = enumInfo(QStringLiteral("es"), QStringLiteral("AlertType"), QStringLiteral("AlertSetup"));
    QVERIFY(type && type->isProtected());
    QPushButton button(&m_window);
    type->setButton(&button);
    type->setCurrentIndex(0);
    // The login comes before the press, so that the press starts a hold. Without it the press
    // itself would ask, and the later moment would not be tested.
    emit m_password->login();

    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(m_enums->longPressTimer()->isActive());
    // The hold has started under a login that is now gone, so the check made at the press no
    // longer holds and must be made again before acting.
    emit m_password->logout();
    if (held)
        QVERIFY(TimerDriver::fire(m_enums->longPressTimer()));
    QTest::mouseRelease(&button, Qt::LeftButton);

    // ALF is still index 0, so the lift took no step.
    QCOMPARE(type->currentValue(), QStringLiteral("ALF"));
    QVERIFY(!m_chooser->isVisible());
    QVERIFY(m_password->isVisible());
    type->setButton(nullptr);
}

void tst_setupmodelinterfaces::valueEntry_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("message");

    // The first row lies within the limits and is stored. The second enters 150, above the limit
    // of 100, so the 7.0 from before must remain and the message names both limits.
    QTest::newRow("accepted") << QStringList{"1", "2", ".", "5"} << QStringLiteral("12.5 m") << 12.5 << QString();
    QTest::newRow("out of range") << QStringList{"1", "5", "0"} << QStringLiteral("150 m") << 7.0
                                  << QStringLiteral("Alarm Shallow (Keel)  value must be a real number between 1 and 100!");
}

void tst_setupmodelinterfaces::valueEntry()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, line);
    QFETCH(double, stored);
    QFETCH(QString, message);

    ValuePropertyInfo *shallow = valueInfo(QStringLiteral("es"), QStringLiteral("AlarmShallow"), QStringLiteral("AlertSetup"));
    QVERIFY(shallow);
    QObject *alertSetup = shallow->sourceObject();
    // A known value of 7.0, which neither row enters, shows whether a refused entry left the
    // stored value alone.
    alertSetup->setProperty("AlarmShallow", 7.0);
    QPushButton button(&m_window);
    shallow->setButton(&button);

    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QVERIFY(m_keyboardScreen->isVisible());
    QCOMPARE(m_keyboardScreen->promptLabel()->text(), QStringLiteral("Enter Alarm Shallow (Keel) :"));
    QCOMPARE(m_keyboardScreen->keyboard()->currentLayout(), QStringLiteral("Numerical"));
    QCOMPARE(m_keyboardScreen->keyboard()->text(), QStringLiteral(" m"));

    typeKeys(keys);
    QCOMPARE(m_keyboardScreen->keyboard()->text(), line);
    typeKeys({QStringLiteral("Enter")});
    // The keyboard closes on Enter for a refused entry too; the message then appears in the
    // dialog.
    QVERIFY(!m_keyboardScreen->isVisible());
    QCOMPARE(alertSetup->property("AlarmShallow").toDouble(), stored);
    // An empty message in the row stands for an accepted entry, for which the dialog must stay
    // hidden.
    QCOMPARE(m_dialog->isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(dialogText(), message);
        QCOMPARE(dialogIcon(), resourceImage(QStringLiteral(":/Resources/warning")));
    }
    shallow->setButton(nullptr);
}

void tst_setupmodelinterfaces::cancelWritesNothingAndNextOpeningStartsEmpty()
{
    ValuePropertyInfo *shallow = valueInfo(QStringLiteral("es"), QStringLiteral("AlarmShallow"), QStringLiteral("AlertSetup"));
    QObject *alertSetup = shallow->sourceObject();
    alertSetup->setProperty("AlarmShallow", 7.0);
    QPushButton button(&m_window);
    shallow->setButton(&button);

    tap(&button);
    typeKeys({QStringLiteral("3"), QStringLiteral("Backspace"), QStringLiteral("Backspace"), QStringLiteral("4")});
    QCOMPARE(m_keyboardScreen->keyboard()->text(), QStringLiteral("4 m"));
    typeKeys({QStringLiteral("Cancel")});
    QVERIFY(!m_keyboardScreen->isVisible());
    QCOMPARE(alertSetup->property("AlarmShallow").toDouble(), 7.0);

    tap(&button);
    // The cancelled 4 must not come back when the editor is opened again.
    QCOMPARE(m_values->entry(), QString());
    QCOMPARE(m_keyboardScreen->keyboard()->text(), QStringLiteral(" m"));
    // Enter on an empty entry closes without a write, so the value stays 7.0 and does not become
    // zero.
    typeKeys({QStringLiteral("Enter")});
    QCOMPARE(alertSetup->property("AlarmShallow").toDouble(), 7.0);
    shallow->setButton(nullptr);
}

void tst_setupmodelinterfaces::ipAddressWarnsOutsideApprovedRanges_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warned");
    QTest::newRow("public address") << QStringLiteral("11.1.1.1") << true;
    QTest::newRow("private address") << QStringLiteral("192.168.1.1") << false;
}

void tst_setupmodelinterfaces::ipAddressWarnsOutsideApprovedRanges()
{
    QFETCH(QString, address);
    QFETCH(bool, warned);

    ValuePropertyInfo *ip = valueInfo(QStringLiteral("ls"), QStringLiteral("IP"), QStringLiteral("DisplaySetup"));
    // The address is a protected setting, which is why the test logs in before it taps.
    QVERIFY(ip && ip->isProtected() && ip->isIp());
    QPushButton button(&m_window);
    ip->setButton(&button);
    emit m_password->login();

    tap(&button);
    QVERIFY(!m_password->isVisible());
    QCOMPARE(m_keyboardScreen->keyboard()->currentLayout(), QStringLiteral("Numerical"));
    QStringList keys;
    // Sends one key for each character, dots included, as an operator would type the address.
    for (const QChar &c : address)
        keys << QString(c);
    typeKeys(keys);
    typeKeys({QStringLiteral("Enter")});
    QCOMPARE(ip->sourceObject()->property("IP").toString(), address);
    QCOMPARE(m_dialog->isVisible(), warned);
    if (warned) {
        QVERIFY(dialogText().contains(QStringLiteral("10.0.0.0")));
        QCOMPARE(dialogIcon(), resourceImage(QStringLiteral(":/Resources/exclamation")));
    }
    ip->setButton(nullptr);
}

void tst_setupmodelinterfaces::directOpeningsOfProtectedSettingsAskForLogin()
{
    ValuePropertyInfo *ip = valueInfo(QStringLiteral("ls"), QStringLiteral("IP"), QStringLiteral("DisplaySetup"));
    EnumPropertyInfo *type = enumInfo(QStringLiteral("es"), QStringLiteral("AlertType"), QStringLiteral("AlertSetup"));
    QVERIFY(ip && type);

    // This opens the editor without a button press, so the login check made for presses does not
    // cover it; the opening itself has to ask.
    m_values->openEditor(ip);
    QVERIFY(m_password->isVisible());
    QVERIFY(!m_keyboardScreen->isVisible());
    // Hidden again so that the next check sees a panel opened by the enumeration and not the one
    // left over from the value.
    m_password->hide();
    m_enums->openLongPressDialogFor(type);
    QVERIFY(m_password->isVisible());
    QVERIFY(!m_chooser->isVisible());

    emit m_password->login();
    m_values->openEditor(ip);
    QVERIFY(m_keyboardScreen->isVisible());
    // Cleared away before the chooser is opened for the second setting.
    m_keyboardScreen->hide();
    m_enums->openLongPressDialogFor(type);
    QVERIFY(m_chooser->isVisible());
}

void tst_setupmodelinterfaces::dragFromAButtonOpensNothing_data()
{
    QTest::addColumn<bool>("enumeration");
    QTest::addColumn<int>("restMs");
    QTest::newRow("enumeration, dragged at once") << true << 0;
    // 300 ms is long enough for the list to pass the press to the button and well short of the
    // 1000 ms hold, so the drag begins while the hold is running.
    QTest::newRow("enumeration, dragged after resting 0.3 s") << true << 300;
    QTest::newRow("value, dragged at once") << false << 0;
}

// A settings list scrolls kinetically under a finger dragged from one of its
// buttons: the drag opens neither the chooser nor the keyboard and steps
// nothing, also where the finger rested long enough for the list to hand
// its press on to the button.
void tst_setupmodelinterfaces::dragFromAButtonOpensNothing()
{
    QFETCH(bool, enumeration);
    QFETCH(int, restMs);

    QScrollArea area(&m_window);
    area.setGeometry(0, 0, 300, 300);
    auto *rows = new QWidget;
    // The content is 1200 high in an area of 300, which gives the drag something to scroll.
    rows->resize(280, 1200);
    auto *button = new QPushButton(rows);
    button->setGeometry(40, 100, 150, 50);
    button->setFocusPolicy(Qt::NoFocus);
    // The area takes ownership of the rows and with them the button, so both go when the area
    // does, and the settings must let go of the button before that.
    area.setWidget(rows);
    CustomLayout::enableKineticScrolling(&area);
    area.show();
    EnumPropertyInfo *speed = enumInfo(QStringLiteral("ls"), QStringLiteral("PicSpeed"), QStringLiteral("RuntimeScreenSetupA"));
    ValuePropertyInfo *shallow = valueInfo(QStringLiteral("es"), QStringLiteral("AlarmShallow"), QStringLiteral("AlertSetup"));
    QVERIFY(speed && shallow);
    speed->setCurrentIndex(2);
    if (enumeration)
        speed->setButton(button);
    else
        shallow->setButton(button);

    // The events are sent to the window and not to the button, so they take the normal route on
    // which the scroller can hold them back or take them over.
    QWindow *handle = m_window.windowHandle();
    const QPoint from = button->mapTo(&m_window, button->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    if (restMs > 0) {
        QTest::qWait(restMs);
        // A running timer proves that the press has reached the button, which is the case this row
        // is meant for.
        QVERIFY(m_enums->longPressTimer()->isActive());
    }
    // Past the scroller's drag distance at once, then on at a finger's pace.
    QTest::mouseMove(handle, from - QPoint(0, 40), 0);
    // Eight moves of 10 pixels after the first 40 bring the finger 120 pixels up, where it is
    // released. The 15 ms between them give the scroller a speed to work with.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(handle, from - QPoint(0, 40 + 10 * step), 15);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 120), 15);
    // The scrolling runs on after the release, so the check waits for it. It also shows that the
    // gesture was taken as a drag, without which the checks below would prove little.
    QTRY_VERIFY(area.verticalScrollBar()->value() > 0);
    // If a hold is still running it is made to run out now, so a chooser that would have opened a
    // moment later is caught as well.
    if (m_enums->longPressTimer()->isActive())
        QVERIFY(TimerDriver::fire(m_enums->longPressTimer()));

    QVERIFY(!m_chooser->isVisible());
    QVERIFY(!m_keyboardScreen->isVisible());
    QCOMPARE(speed->currentIndex(), 2);
    // Both settings are unbound whichever of them was bound, while the button still exists.
    speed->setButton(nullptr);
    shallow->setButton(nullptr);
}

// A finger slid off a choice's button before its lift steps nothing and
// holds nothing, as a button slid off clicks nothing; slid back on, its lift
// is a tap again.
void tst_setupmodelinterfaces::slidOffTheButtonStepsNothing()
{
    EnumPropertyInfo *speed = enumInfo(QStringLiteral("ls"), QStringLiteral("PicSpeed"), QStringLiteral("RuntimeScreenSetupA"));
    QVERIFY(speed);
    QPushButton forward(&m_window);
    forward.setGeometry(10, 10, 120, 50);
    forward.setFocusPolicy(Qt::NoFocus);
    forward.show();
    speed->setButton(&forward);
    speed->setCurrentIndex(2);
    QWindow *handle = m_window.windowHandle();
    // The button is a direct child of the window, so its geometry is already in window
    // coordinates.
    const QPoint on = forward.geometry().center();
    // The button covers x from 10 to 130 and y from 10 to 60, so this point lies well outside it.
    const QPoint off(400, 300);

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, on);
    QVERIFY(m_enums->longPressTimer()->isActive());
    QTest::mouseMove(handle, off);
    // Leaving the button stops the hold at once, so resting the finger elsewhere cannot open the
    // chooser.
    QVERIFY(!m_enums->longPressTimer()->isActive());
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, off);
    QCOMPARE(speed->currentIndex(), 2);
    QVERIFY(!m_chooser->isVisible());

    // The second round takes the same way out but returns before the lift, and the index goes from
    // 2 to 3.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseMove(handle, off);
    QTest::mouseMove(handle, on);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, on);
    QCOMPARE(speed->currentIndex(), 3);
    speed->setButton(nullptr);
}

// QTEST_MAIN supplies the application object that the widgets need and runs the private slots;
// init is called before each test function and for each data row.
QTEST_MAIN(tst_setupmodelinterfaces)
#include "tst_setupmodelinterfaces.moc"
