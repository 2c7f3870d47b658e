/*
 * Decides whether a touch on a property may take effect. notePress records what the property
 * showed when the finger went down, and actsAsTapNow compares that with the present state, after
 * the auto functions question and the login check have had their chance to stop the touch. A long
 * press takes the same checks without the comparison, once the single-shot timer fires. The timer
 * is only created here; starting it is left to others.
 */
#include "presentation/abstractmodelinterface.h"

#include "presentation/datainfosingleton.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "screens/basescreen.h"
#include "widgets/customdialog.h"
#include "widgets/liftguard.h"

#include <QAbstractButton>
#include <QDebug>
#include <QTimer>
#include <QWidget>

namespace {

int choiceOf(const PropertyInfo *property)
{
    // -1 stands for a property that is not an enumeration, or for none at all.
    const auto *enumeration = qobject_cast<const EnumPropertyInfo *>(property);
    return enumeration ? enumeration->currentIndex() : -1;
}

} // namespace

AbstractModelInterface::AbstractModelInterface(QObject *parent) : QObject(parent)
{
    m_dataInfo = DataInfoSingleton::getInstance()->dataInfo();
    // m_autoFunctions stays null without setup data; its users test for that, and no question is
    // then asked.
    if (m_dataInfo && m_dataInfo->setupDataInfo())
        m_autoFunctions = m_dataInfo->setupDataInfo()->getEnumPropertyInfo(QStringLiteral("AutoFunctions"),
                                                                           QStringLiteral("OptionsSetup"));
    m_longPressTimer = new QTimer(this);
    m_longPressTimer->setObjectName(QStringLiteral("long_press_timer"));
    m_longPressTimer->setSingleShot(true);
    connect(m_longPressTimer, &QTimer::timeout, this, &AbstractModelInterface::slotOpenLongPressDialog);
}

void AbstractModelInterface::setCustomDialog(CustomDialog *dialog)
{
    m_customDialog = dialog;
}

void AbstractModelInterface::showAutoFunctionsDialog()
{
    if (!m_customDialog) {
        qWarning() << "AbstractModelInterface::showAutoFunctionsDialog: no message box to ask in";
        return;
    }
    // ask() keeps one open request per box, so asking again before the answer
    // never turns the auto functions off twice.
    m_customDialog->ask(
        this, QStringLiteral("Do you want to turn off the auto functions?"), QStringLiteral("q"), 0,
        [this]() { turnAutoFunctionsOff(); }, [this]() { destroyConnectionsToAutoFunctionsDialog(); });
}

void AbstractModelInterface::raiseBrightnessAbove(QWidget *widget)
{
    if (!widget)
        return;
    // Does nothing when the widget's top-level window is not a BaseScreen.
    if (BaseScreen *screen = qobject_cast<BaseScreen *>(widget->window()))
        screen->raiseBrightnessWidget();
}

void AbstractModelInterface::slotOpenLongPressDialog()
{
    // Comes first because the next check can open a dialog, which must not happen once the finger
    // has lifted.
    if (!pressStillHeld())
        return;
    if (!actsAsTapNow(m_activeProperty, false))
        return;
    openLongPressDialog();
}

bool AbstractModelInterface::holds(const QAbstractButton *button)
{
    // A press without a button has nothing to test and counts as held.
    return !button || LiftGuard::heldWherePressed(button);
}

void AbstractModelInterface::turnAutoFunctionsOn()
{
    // A named object, so that it lives until the method returns and covers the write; an unnamed
    // temporary would end at once.
    const PropertyInfo::OperatorWrite touch;
    if (m_autoFunctions)
        m_autoFunctions->setCurrentDisplayedValue(QStringLiteral("ON"));
}

void AbstractModelInterface::turnAutoFunctionsOff()
{
    const PropertyInfo::OperatorWrite touch;
    if (m_autoFunctions)
        m_autoFunctions->setCurrentDisplayedValue(QStringLiteral("off"));
    destroyConnectionsToAutoFunctionsDialog();
}

void AbstractModelInterface::destroyConnectionsToAutoFunctionsDialog()
{
    // The answer's actions live in the box's request and end with it.
}

bool AbstractModelInterface::askedAboutAutoFunctions(PropertyInfo *property)
{
    if (!property || !property->hasAutoMode() || !m_autoFunctions)
        return false;
    // The comparison is exact, so the text must match what turnAutoFunctionsOn writes.
    if (m_autoFunctions->currentDisplayedValue() != QLatin1String("ON"))
        return false;
    showAutoFunctionsDialog();
    // True means the question was put, and the caller must drop this touch.
    return true;
}

void AbstractModelInterface::notePress(PropertyInfo *property)
{
    // The text and index are copied now because the property can change while the finger is down.
    m_pressedProperty = property;
    m_pressedText = property ? property->text() : QString();
    m_pressedIndex = choiceOf(property);
}

bool AbstractModelInterface::actsAsTapNow(PropertyInfo *property, bool steps)
{
    // The order matters: once the auto functions question is asked, the login check is not
    // reached, so one touch does not raise both.
    if (askedAboutAutoFunctions(property) || loginRequiredFor(property))
        return false;
    if (!steps)
        return true;
    // A step is relative to the value seen at the press, so it needs the same, non-null property.
    if (!property || property != m_pressedProperty)
        return false;
    // A choice is its index: the depth unit turned under the finger shows
    // the same choice in other figures.
    const int choice = choiceOf(property);
    // With index 2 at the press and 3 now, the step is refused. A plain value has choice -1 and is
    // compared by text, so "12.0" turning into "12.5" refuses it too.
    return choice >= 0 ? choice == m_pressedIndex : property->text() == m_pressedText;
}
