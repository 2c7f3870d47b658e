/*
 * Turns presses on information buttons and bottom bars into changes of the property they show. A
 * press records the button and its property, then either opens the editor for a value setting or
 * starts the long-press timer; a release while that timer still runs steps an enumeration. Two
 * singletons share this logic, each listening to its own pair of hub signals and keeping its own
 * active button. The information buttons also serve a long-press menu, whose choices act on the
 * property recorded by the last press or picked in the menu since.
 */
#include "presentation/runtimemodelinterface.h"

#include "presentation/bottombarinfo.h"
#include "presentation/buttoninfocontainer.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/runtimebuttoninfo.h"
#include "presentation/runtimepropertyinfo.h"
#include "presentation/setupenuminterface.h"
#include "presentation/setupvalueinterface.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/signalemitter.h"
#include "widgets/liftguard.h"
#include "widgets/longpressmenuscreen.h"

#include <QDebug>
#include <QPushButton>
#include <QTimer>

namespace {

// A menu action the bound property does not support: at run time it is
// logged and ignored rather than thrown across the event loop.
void refuse(const char *text)
{
    qWarning().noquote() << text;
}

} // namespace

RuntimeButtonsInterfaceBase::RuntimeButtonsInterfaceBase(QObject *parent) : AbstractModelInterface(parent)
{
    // Milliseconds. A release before this second is up finds the timer active, which is how
    // release() recognises a tap.
    m_longPressTimer->setInterval(1000);
    m_buttonInfos = new ButtonInfoContainer();
}

bool RuntimeButtonsInterfaceBase::loginRequiredFor(PropertyInfo *property)
{
    return SetupEnumInterface::getInstance()->loginRequiredFor(property);
}

void RuntimeButtonsInterfaceBase::press(AbstractButtonInfo *info)
{
    if (!info)
        return;
    // Recorded before the checks below, so that release() judges this press and not an earlier
    // one.
    m_activeInfo = info;
    m_activeProperty = info->propertyInfo();
    PropertyInfo *property = m_activeProperty;
    if (!property || !property->isSourcePropertyValid())
        return;
    // The returns from here on leave the timer unstarted, and release() steps nothing unless it is
    // running.
    if (askedAboutAutoFunctions(property))
        return;
    if (loginRequiredFor(property))
        return;
    // Value settings open their editor on the press itself, so they have no tap or long-press
    // stage.
    if (qobject_cast<ValuePropertyInfo *>(property)) {
        SetupValueInterface::getInstance()->openEditor(property);
        return;
    }
    notePress(property);
    m_longPressTimer->start();
}

void RuntimeButtonsInterfaceBase::release()
{
    PropertyInfo *property = m_activeProperty;
    if (!property || !property->isSourcePropertyValid()) {
        m_longPressTimer->stop();
        return;
    }
    // An inactive timer means the press never started it or the hold has already run its course;
    // stepping now would add a second action to the same touch.
    if (!m_longPressTimer->isActive())
        return;
    m_longPressTimer->stop();
    if (LiftGuard::slidOff())
        return;
    auto *enumeration = qobject_cast<EnumPropertyInfo *>(property);
    // showsPressedProperty() also ensures that m_activeInfo is not null, which the dereference
    // below relies on.
    if (!enumeration || !showsPressedProperty() || !actsAsTapNow(enumeration, true))
        return;
    // Lives until the method returns, so the step below counts as the operator's own change.
    const PropertyInfo::OperatorWrite touch;
    // Any type other than UpButton steps backwards, the single button included.
    if (m_activeInfo->lastButtonType() == UpButton)
        enumeration->next(false);
    else
        enumeration->previous(false);
}

bool RuntimeButtonsInterfaceBase::showsPressedProperty() const
{
    // False as well when the pressed button info has since been destroyed, because the QPointer is
    // then null.
    return m_activeInfo && m_activeInfo->propertyInfo() == m_activeProperty;
}

bool RuntimeButtonsInterfaceBase::pressStillHeld() const
{
    if (m_activeInfo && !showsPressedProperty())
        return false;
    // With no button widget to ask, the press is taken as still held. Otherwise the part that was
    // pressed is asked: up, down or the single button.
    RuntimeScreenButton *button = m_activeInfo ? m_activeInfo->button() : nullptr;
    if (!button)
        return true;
    switch (m_activeInfo->lastButtonType()) {
    case UpButton:
        return holds(button->upButton());
    case DownButton:
        return holds(button->downButton());
    default:
        return holds(button->singleButton());
    }
}

void RuntimeButtonsInterfaceBase::openChooserForActive()
{
    if (!m_activeProperty || !m_activeProperty->isSourcePropertyValid())
        return;
    if (auto *enumeration = qobject_cast<EnumPropertyInfo *>(m_activeProperty))
        SetupEnumInterface::getInstance()->openLongPressDialogFor(enumeration);
}

RuntimeModelInterface *RuntimeModelInterface::getInstance()
{
    // Created on the first call and not deleted here. The constructor makes the hub connections,
    // so presses emitted before that call are not handled by this object.
    static RuntimeModelInterface *instance = new RuntimeModelInterface();
    return instance;
}

RuntimeModelInterface::RuntimeModelInterface(QObject *parent) : RuntimeButtonsInterfaceBase(parent)
{
    SignalEmitter *hub = AbstractButtonInfo::signalEmitter();
    connect(hub, &SignalEmitter::signalRuntimeButtonPressed, this, &RuntimeModelInterface::buttonPressed);
    connect(hub, &SignalEmitter::signalRuntimeButtonReleased, this, &RuntimeModelInterface::buttonReleased);
}

void RuntimeModelInterface::addButtonInfo(RuntimeButtonInfo *info)
{
    m_buttonInfos->addButtonInfo(info);
}

void RuntimeModelInterface::setLongPressMenuScreen(LongPressMenuScreen *menu)
{
    m_longPressMenu = menu;
    // Passing null just forgets the menu; the later uses test the pointer before hiding or
    // refilling it.
    if (!menu)
        return;
    connect(menu, &LongPressMenuScreen::signalRemoteChange, this, &RuntimeModelInterface::modifyPropertyFromLongPress);
    connect(menu, &LongPressMenuScreen::informationChanged, this, &RuntimeModelInterface::changeShownInformation);
}

RuntimeButtonInfo *RuntimeModelInterface::activeButtonInfo() const
{
    return qobject_cast<RuntimeButtonInfo *>(m_activeInfo.data());
}

void RuntimeModelInterface::buttonPressed(RuntimeButtonInfo *button_info)
{
    press(button_info);
}

void RuntimeModelInterface::buttonReleased(RuntimeButtonInfo *)
{
    release();
}

void RuntimeModelInterface::openLongPressDialog()
{
    // The value named "Trip" is set back to zero by the long press itself, without a menu choice.
    if (m_activeProperty && m_activeProperty->name() == QLatin1String("Trip"))
        resetPropertyValue();
    openChooserForActive();
}

void RuntimeModelInterface::resetPropertyValue()
{
    const char *fatal = "no reset value defined for setup_enum properties (RuntimeModelInterface::resetPropertyValue())";
    if (!m_activeProperty) {
        refuse(fatal);
        return;
    }
    // Runtime values are zeroed without a login, while value settings ask for it first.
    // Enumerations have no zero to return to and are refused.
    if (auto *runtime = qobject_cast<RuntimePropertyInfo *>(m_activeProperty)) {
        runtime->setValue(QStringLiteral("0"));
        return;
    }
    if (auto *value = qobject_cast<ValuePropertyInfo *>(m_activeProperty)) {
        if (loginRequiredFor(value))
            return;
        value->setStoredValue(QStringLiteral("0"));
        return;
    }
    refuse(fatal);
}

void RuntimeModelInterface::makeDefaultChange(const QString &details)
{
    if (!m_activeProperty)
        return;
    if (loginRequiredFor(m_activeProperty))
        return;
    // For an enumeration the default is its first choice, whatever number the menu text carries.
    if (auto *enumeration = qobject_cast<EnumPropertyInfo *>(m_activeProperty)) {
        enumeration->setCurrentIndex(0);
        return;
    }
    const QStringList parts = details.split(QLatin1Char(':'));
    bool ok = false;
    // "Default: 150.0" splits at the colon, and its second part is trimmed and read as 150. Text
    // without a colon, or with no number after it, leaves ok false and changes nothing.
    const double number = parts.size() > 1 ? parts.at(1).trimmed().toDouble(&ok) : 0.0;
    if (!ok) {
        qDebug() << "RuntimeModelInterface::makeDefaultChange: no number in" << details;
        refuse("ModelInterface::makeLongPressChange -> Default value is not correct (can't be converted to a number)!");
        return;
    }
    // Six significant digits without trailing zeros: 150.0 becomes "150" and 0.1234567 becomes
    // "0.123457".
    const QString text = QString::number(number, 'g', 6);
    if (auto *runtime = qobject_cast<RuntimePropertyInfo *>(m_activeProperty))
        runtime->setValue(text);
    else if (auto *value = qobject_cast<ValuePropertyInfo *>(m_activeProperty))
        value->setStoredValue(text);
}

void RuntimeModelInterface::makeLongPressChange()
{
    if (qobject_cast<RuntimePropertyInfo *>(m_activeProperty)) {
        changeRuntimeProperty();
        return;
    }
    if (qobject_cast<ValuePropertyInfo *>(m_activeProperty)) {
        SetupValueInterface::getInstance()->openEditor(m_activeProperty);
        return;
    }
    qDebug() << "RuntimeModelInterface::makeLongPressChange: no change for this kind of property";
    refuse("ModelInterface::makeLongPressChange -> Changing value on long press is not defined for EnumProperties!");
}

void RuntimeModelInterface::changeRuntimeProperty()
{
    qDebug() << "RuntimeModelInterface::changeRuntimeProperty: runtime values are not changed here";
    refuse("ModelInterface::changeRuntimeProperty -> implement this function to support long press Change of "
           "RuntimeProperties values");
}

void RuntimeModelInterface::modifyPropertyFromLongPress(QString details)
{
    // Covers whichever branch runs below, so that a setting written from the menu is treated as
    // the operator's change.
    const PropertyInfo::OperatorWrite touch;
    // The menu text itself selects the action, ignoring case. "Reset" is tested first, so a text
    // holding both words resets.
    if (details.contains(QLatin1String("Reset"), Qt::CaseInsensitive))
        resetPropertyValue();
    else if (details.contains(QLatin1String("Default"), Qt::CaseInsensitive))
        makeDefaultChange(details);
    else
        makeLongPressChange();
    // The menu closes even if the chosen action was refused.
    if (m_longPressMenu)
        m_longPressMenu->hide();
}

void RuntimeModelInterface::changeShownInformation(QString information)
{
    // Both the new value and the pressed button are checked before anything changes, so a failure
    // leaves the button and the active property as they were.
    PropertyInfo *property = m_dataInfo ? m_dataInfo->getESRuntimePropertyInfo(information) : nullptr;
    if (!property) {
        qWarning() << "RuntimeModelInterface::changeShownInformation: no runtime value named" << information;
        return;
    }
    if (!m_activeInfo) {
        qWarning() << "RuntimeModelInterface::changeShownInformation: no button was pressed";
        return;
    }
    // The active property and the button's property change together; otherwise
    // showsPressedProperty() would take the button for one that had turned to another value.
    m_activeProperty = property;
    m_activeInfo->setPropertyInfo(property);
    // Refills the open menu with the long-press choices of the newly picked value.
    if (m_longPressMenu)
        m_longPressMenu->showOptions(property->longPressDescription(), property->displayedName());
}

BottomBarsModelInterface *BottomBarsModelInterface::getInstance()
{
    static BottomBarsModelInterface *instance = new BottomBarsModelInterface();
    return instance;
}

BottomBarsModelInterface::BottomBarsModelInterface(QObject *parent) : RuntimeButtonsInterfaceBase(parent)
{
    // The bars have their own signals and their own m_activeInfo, so pressing a bar does not
    // replace the active information button.
    SignalEmitter *hub = AbstractButtonInfo::signalEmitter();
    connect(hub, &SignalEmitter::signalBottomBarPressed, this, &BottomBarsModelInterface::buttonPressed);
    connect(hub, &SignalEmitter::signalBottomBarReleased, this, &BottomBarsModelInterface::buttonReleased);
}

void BottomBarsModelInterface::addButtonInfo(BottomBarInfo *info)
{
    m_buttonInfos->addButtonInfo(info);
}

BottomBarInfo *BottomBarsModelInterface::activeButtonInfo() const
{
    return qobject_cast<BottomBarInfo *>(m_activeInfo.data());
}

void BottomBarsModelInterface::buttonPressed(BottomBarInfo *button_info)
{
    press(button_info);
}

void BottomBarsModelInterface::buttonReleased(BottomBarInfo *)
{
    release();
}

void BottomBarsModelInterface::openLongPressDialog()
{
    // Bars go straight to the chooser, which opens for enumerations and ignores other properties.
    openChooserForActive();
}
