/*
 * Decides what a press on an enumerated setting's button does. A press makes the setting active
 * and normally starts the long-press timer; a release while the timer still runs steps the value,
 * while openLongPressDialog() offers the whole list. A press that may yet become a drag puts off
 * its questions until the release or the end of the hold. The active setting, the timer and the
 * unsure flag carry the state between these calls.
 */
#include "presentation/setupenuminterface.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/signalemitter.h"
#include "widgets/liftguard.h"
#include "widgets/setuplongpressscreen.h"

#include <QDebug>
#include <QTimer>
#include <QWidget>

#include <utility>

SetupEnumInterface *SetupEnumInterface::getInstance()
{
    // Created on first use and kept from then on; its constructor hooks it to the signal emitter,
    // so presses are handled only after the first call.
    static SetupEnumInterface *instance = new SetupEnumInterface();
    return instance;
}

SetupEnumInterface::SetupEnumInterface(QObject *parent) : SetupModelInterface(parent)
{
    m_longPressTimer->setInterval(1000);
    SignalEmitter *hub = SetupPropertyInfo::signalEmitter();
    connect(hub, &SignalEmitter::signalButtonOfEnumPropertyInfoPressed, this,
            &SetupEnumInterface::buttonOfEnumPropertyInfoPressed);
    connect(hub, &SignalEmitter::signalButtonOfEnumPropertyInfoReleased, this,
            &SetupEnumInterface::buttonOfEnumPropertyInfoReleased);
}

void SetupEnumInterface::setSetupLongPressScreen(SetupLongPressScreen *screen)
{
    m_setupLongPressScreen = screen;
    if (screen)
        connect(screen, &SetupLongPressScreen::closed, this, &SetupEnumInterface::destroyConnectionsToLongPressDialog);
}

void SetupEnumInterface::setActiveProperty(PropertyInfo *property)
{
    SetupModelInterface::setActiveProperty(property);
    // Becomes null when the property is not an enumeration, which the other methods check before
    // acting.
    m_activeEnum = qobject_cast<EnumPropertyInfo *>(property);
}

void SetupEnumInterface::openEditor(PropertyInfo *)
{
    // An enumeration has no free editor: its chooser opens on a long press.
}

void SetupEnumInterface::buttonOfEnumPropertyInfoPressed(EnumPropertyInfo *property, EnumButtonDir)
{
    if (!property)
        return;
    setActiveProperty(property);
    if (!property->isSourcePropertyValid())
        return;
    // While the finger may still start a drag, nothing is asked or opened yet; only the press is
    // noted and timed.
    m_pressUnsure = pressMayYetDrag(property);
    if (m_pressUnsure) {
        notePress(property);
        m_longPressTimer->start();
        return;
    }
    if (askedAboutAutoFunctions(property))
        return;
    // A protected setting asks for the login first, also when only a long
    // press would change it.
    if (loginRequiredFor(property)) {
        // Ends the press completely: with the timer stopped, the later release returns early and
        // makes no step.
        m_longPressTimer->stop();
        if (m_activeButton)
            m_activeButton->releaseMouse();
        return;
    }
    // A tap cannot step such a setting, so the chooser opens at once without waiting for the hold.
    if (property->isOnlyLongPress()) {
        openLongPressDialog();
        return;
    }
    notePress(property);
    m_longPressTimer->start();
}

void SetupEnumInterface::buttonOfEnumPropertyInfoReleased(EnumPropertyInfo *property, EnumButtonDir dir)
{
    // Read and cleared together, so that the early returns below cannot leave the flag set for the
    // next press.
    const bool unsure = std::exchange(m_pressUnsure, false);
    if (!m_activeEnum || !m_activeEnum->isSourcePropertyValid())
        return;
    // A stopped timer means the press has already been dealt with, by the hold running out or by a
    // refusal, so no step may follow.
    if (!m_longPressTimer->isActive())
        return;
    m_longPressTimer->stop();
    // Lifted from a button bound to another setting under the finger (the
    // title's transducer button as the page turns to the other channel).
    if (property != m_activeEnum)
        return;
    if (LiftGuard::slidOff())
        return;
    // Lifted as a tap: it asks or opens now what its press would have.
    if (unsure && m_activeEnum->isOnlyLongPress()) {
        if (actsAsTapNow(m_activeEnum, false))
            openLongPressDialog();
        return;
    }
    if (!actsAsTapNow(m_activeEnum, true))
        return;
    // Stays alive until the end of the method and thus spans the step below; as an unnamed
    // temporary it would be gone before the value is written.
    const PropertyInfo::OperatorWrite touch;
    if (dir == EnumButtonDir::Forward)
        m_activeEnum->next(false);
    else
        m_activeEnum->previous(false);
}

bool SetupEnumInterface::pressStillHeld() const
{
    if (!m_activeEnum)
        return true;
    // Without a known button there is nothing to disprove the hold, so it counts as still held.
    QAbstractButton *button = m_activeEnum->pressedButton();
    // A button bound to another setting under the finger holds this one no more.
    return !button || (m_activeEnum->isBoundTo(button) && holds(button));
}

void SetupEnumInterface::openLongPressDialogFor(EnumPropertyInfo *property)
{
    // This entry bypasses the press handler, so the login has to be checked here.
    if (loginRequiredFor(property))
        return;
    m_activeEnum = property;
    m_pressUnsure = false;
    openLongPressDialog();
}

void SetupEnumInterface::openLongPressDialog()
{
    if (!m_activeEnum || !m_activeEnum->isSourcePropertyValid())
        return;
    // Held still until the hold ran out: the hold asked what its press would have.
    m_pressUnsure = false;
    if (!m_setupLongPressScreen) {
        qWarning() << "SetupEnumInterface::openLongPressDialog: no value chooser";
        return;
    }
    SetupLongPressScreen *chooser = m_setupLongPressScreen;
    // The chooser can be opened again before it was closed; a second ordinary connection would
    // then apply one choice twice.
    connect(chooser, &SetupLongPressScreen::valueChanged, this, &SetupEnumInterface::changeEnumPropertyFromLongPress,
            Qt::UniqueConnection);
    connect(chooser, &SetupLongPressScreen::turnOnAutoFunctions, this,
            &SetupEnumInterface::turnAutoFunctionsOnFromLongPress, Qt::UniqueConnection);
    chooser->setOptions(m_activeEnum->selectableTexts(), m_activeEnum->displayedUnit());
    chooser->setPropertyName(m_activeEnum->displayedName());
    chooser->setAutoButtonVisible(m_activeEnum->hasAutoMode());
    chooser->show();
    chooser->raise();
    raiseBrightnessAbove(chooser);
}

void SetupEnumInterface::changeEnumPropertyFromLongPress(QString value)
{
    // As with a step, the object must outlive the write below it.
    const PropertyInfo::OperatorWrite touch;
    if (m_activeEnum)
        m_activeEnum->setCurrentText(value);
}

void SetupEnumInterface::turnAutoFunctionsOnFromLongPress()
{
    turnAutoFunctionsOn();
}

void SetupEnumInterface::destroyConnectionsToLongPressDialog()
{
    // Runs when the chooser closes, so its choices no longer reach this object until
    // openLongPressDialog() connects them again.
    if (!m_setupLongPressScreen)
        return;
    disconnect(m_setupLongPressScreen, &SetupLongPressScreen::valueChanged, this,
               &SetupEnumInterface::changeEnumPropertyFromLongPress);
    disconnect(m_setupLongPressScreen, &SetupLongPressScreen::turnOnAutoFunctions, this,
               &SetupEnumInterface::turnAutoFunctionsOnFromLongPress);
}
