#include "presentation/setupvalueinterface.h"

#include "presentation/setuppropertyinfo.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/ipvalidator.h"
#include "settings/signalemitter.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/liftguard.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/unconfirmedchangenotice.h"

#include <QDebug>

#include <utility>

SetupValueInterface *SetupValueInterface::getInstance()
{
    static SetupValueInterface *instance = new SetupValueInterface();
    return instance;
}

SetupValueInterface::SetupValueInterface(QObject *parent) : SetupModelInterface(parent)
{
    SignalEmitter *hub = SetupPropertyInfo::signalEmitter();
    connect(hub, &SignalEmitter::signalButtonOfValuePropertyInfoPressed, this,
            &SetupValueInterface::buttonOfValuePropertyInfoPressed);
    connect(hub, &SignalEmitter::signalButtonOfValuePropertyInfoReleased, this,
            &SetupValueInterface::buttonOfValuePropertyInfoReleased);
}

void SetupValueInterface::setKeyBoardScreen(KeyBoardScreen *screen)
{
    m_keyBoardScreen = screen;
    if (screen && screen->keyboard()) {
        connect(screen->keyboard(), &QVirtualKeyboard::keyPressed, this, &SetupValueInterface::slotKeyPressed);
        connect(screen->keyboard(), &QVirtualKeyboard::idleTimedOut, this, [this] { m_timedOut = true; });
    }
}

void SetupValueInterface::openLongPressDialog()
{
    // A value setting has no long press.
}

void SetupValueInterface::setActiveProperty(PropertyInfo *property)
{
    SetupModelInterface::setActiveProperty(property);
    m_activeValue = qobject_cast<ValuePropertyInfo *>(property);
}

void SetupValueInterface::openEditor(PropertyInfo *property)
{
    if (loginRequiredFor(property))
        return;
    setActiveProperty(property);
    showEditor();
}

void SetupValueInterface::buttonOfValuePropertyInfoReleased(ValuePropertyInfo *property)
{
    if (!std::exchange(m_pressUnsure, false) || property != m_activeValue)
        return;
    // Lifted as a tap: the editor opens now. A drag took the press back.
    if (!LiftGuard::slidOff())
        openOnPress(property);
}

void SetupValueInterface::buttonOfValuePropertyInfoPressed(ValuePropertyInfo *property)
{
    if (!property)
        return;
    setActiveProperty(property);
    m_pressUnsure = pressMayYetDrag(property);
    if (!m_pressUnsure)
        openOnPress(property);
}

void SetupValueInterface::openOnPress(ValuePropertyInfo *property)
{
    if (property->isSourcePropertyValid() && actsAsTapNow(property, false))
        showEditor();
}

void SetupValueInterface::showEditor()
{
    if (!m_activeValue) {
        qWarning() << "SetupValueInterface::showEditor: the active property is no value setting";
        return;
    }
    if (!m_keyBoardScreen) {
        qWarning() << "SetupValueInterface::showEditor: no keyboard panel";
        return;
    }
    m_entry.clear();
    m_unit = m_activeValue->displayedUnit();
    m_validator = m_activeValue->validator();
    QVirtualKeyboard *keyboard = m_keyBoardScreen->keyboard();
    keyboard->setLayout(m_activeValue->isNumeric() || m_activeValue->isIp() ? QStringLiteral("Numerical")
                                                                            : QStringLiteral("Alphabetical"));
    showEntry();
    m_keyBoardScreen->show();
    m_keyBoardScreen->raise();
    m_keyBoardScreen->setPropertyName(m_activeValue->displayedName());
    keyboard->show();
    keyboard->raise();
    raiseBrightnessAbove(m_keyBoardScreen);
}

void SetupValueInterface::slotKeyPressed(KeyEventInfo event)
{
    switch (event.key) {
    case Qt::Key_Cancel:
        cancelEntry();
        break;
    case Qt::Key_Backspace:
        removeLastCharacter();
        break;
    case Qt::Key_Enter:
        acceptEntry();
        break;
    case Qt::Key_CapsLock:
        break;
    default:
        appendText(event.text);
        break;
    }
}

void SetupValueInterface::cancelEntry()
{
    const bool dropped = m_timedOut && m_keyBoardScreen && !m_keyBoardScreen->isHidden() && !m_entry.isEmpty();
    m_timedOut = false;
    hideKeyBoardScreen();
    if (dropped)
        sayEntryDropped();
    m_entry.clear();
}

void SetupValueInterface::sayEntryDropped()
{
    QString what = m_entry;
    if (!m_unit.isEmpty())
        what += QLatin1Char(' ') + m_unit;
    if (m_activeValue)
        what.prepend(m_activeValue->displayedName().trimmed() + QLatin1Char(' '));
    const QString text = QStringLiteral("The keyboard closed before Enter.\n") + UnconfirmedChangeNotice::NotMade + what;
    qDebug().noquote() << QStringLiteral("Entry dropped by the keyboard's time-out: ") + what;
    if (m_customDialog)
        m_customDialog->ask(this, text, QStringLiteral("x"), 0, {});
}

void SetupValueInterface::removeLastCharacter()
{
    m_entry.chop(1);
    showEntry();
}

void SetupValueInterface::appendText(const QString &text)
{
    m_entry += text;
    showEntry();
}

void SetupValueInterface::acceptEntry()
{
    if (!m_activeValue) {
        hideKeyBoardScreen();
        return;
    }
    if (!m_validator || m_validator->validate(m_entry)) {
        const PropertyInfo::OperatorWrite touch;
        m_activeValue->setValue(m_entry);
        auto *ip = dynamic_cast<IpValidator *>(m_validator);
        if (ip && !ip->isInApprovedRange())
            showUnapprovedAddressWarning(ip->unapprovedMessage());
    } else {
        showValidationError(m_activeValue->displayedName() + QLatin1Char(' ') + m_validator->errorMessage());
    }
    hideKeyBoardScreen();
}

void SetupValueInterface::showUnapprovedAddressWarning(const QString &message)
{
    if (m_customDialog)
        m_customDialog->showDialog(message, QStringLiteral("e"), 0);
    else
        qWarning().noquote() << message;
}

void SetupValueInterface::showValidationError(const QString &message)
{
    if (m_customDialog)
        m_customDialog->showDialog(message, QStringLiteral("x"), 0);
    else
        qWarning().noquote() << message;
}

void SetupValueInterface::showEntry()
{
    if (m_keyBoardScreen && m_keyBoardScreen->keyboard())
        m_keyBoardScreen->keyboard()->slotSetText(m_entry + QLatin1Char(' ') + m_unit);
}

void SetupValueInterface::hideKeyBoardScreen()
{
    if (m_keyBoardScreen)
        m_keyBoardScreen->hide();
}
