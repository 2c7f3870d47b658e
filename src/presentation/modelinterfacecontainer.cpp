/*
 * Creates the single container that links the shared panels and screen buttons with the model
 * interfaces. Each panel setter keeps the pointer and passes it on to the interfaces that use that
 * panel. Button registration reads the object name of a button, finds the local setting it names
 * and gives the matching interface an info object joining the two. Buttons that name no such
 * setting are left out.
 */
#include "presentation/modelinterfacecontainer.h"

#include "presentation/bottombarinfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/manualmarkorder.h"
#include "presentation/runtimebuttoninfo.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "presentation/runtimemodelinterface.h"
#include "presentation/setupenuminterface.h"
#include "presentation/setupvalueinterface.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/longpressmenuscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"

namespace {

QList<RuntimeScreenButton *> alive(const QList<QPointer<RuntimeScreenButton>> &buttons)
{
    QList<RuntimeScreenButton *> result;
    for (const QPointer<RuntimeScreenButton> &button : buttons) {
        // A destroyed button leaves a null QPointer in the list, so callers get only those that
        // still exist.
        if (button)
            result.append(button);
    }
    return result;
}

// The runtime-page setting named by a button's object name, or null when the
// name names none.
RuntimeEnumPropertyInfo *selectorOf(const RuntimeScreenButton *button)
{
    // The name is cut at each underscore and the third and fourth parts are used: "a_b_P_O" looks
    // up property P of object O in the local settings. An underscore inside a part would shift the
    // ones after it. The cast gives null when the setting is missing or of another type.
    const QStringList parts = button->objectName().split(QLatin1Char('_'));
    if (parts.size() < 4)
        return nullptr;
    return qobject_cast<RuntimeEnumPropertyInfo *>(
        ESDataInfoClass::getInstance()->getSetupPropertyInfo(QStringLiteral("ls"), parts.at(2), parts.at(3)));
}

} // namespace

ModelInterfaceContainer::ModelInterfaceContainer(QObject *parent)
    : QObject(parent)
    , m_enumInterface(SetupEnumInterface::getInstance())
    , m_valueInterface(SetupValueInterface::getInstance())
    , m_runtimeInterface(RuntimeModelInterface::getInstance())
    , m_bottomBarsInterface(BottomBarsModelInterface::getInstance())
{
    // The Mark buttons of every page press the one setting: one order for them all.
    EnumPropertyInfo *mark = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("Mark"), QStringLiteral("OtherSettings")));
    // The cast above gives null when the setting is not an enum; the order object then connects to
    // nothing. As a child of the container it is deleted with it.
    m_manualMarkOrder = new ManualMarkOrder(mark, this);
}

void ModelInterfaceContainer::setKeyBoardScreen(KeyBoardScreen *screen)
{
    m_keyBoardScreen = screen;
    m_valueInterface->setKeyBoardScreen(screen);
}

void ModelInterfaceContainer::setPasswordWidget(PasswordWidget *widget)
{
    m_passwordWidget = widget;
    m_enumInterface->setPasswordWidget(widget);
    m_valueInterface->setPasswordWidget(widget);
}

// The dialog is the one panel that goes to all four interfaces.
void ModelInterfaceContainer::setCustomDialog(CustomDialog *dialog)
{
    m_customDialog = dialog;
    m_enumInterface->setCustomDialog(dialog);
    m_valueInterface->setCustomDialog(dialog);
    m_runtimeInterface->setCustomDialog(dialog);
    m_bottomBarsInterface->setCustomDialog(dialog);
}

void ModelInterfaceContainer::setLongPressMenuScreen(LongPressMenuScreen *menu)
{
    m_longPressMenuScreen = menu;
    m_runtimeInterface->setLongPressMenuScreen(menu);
}

void ModelInterfaceContainer::setSetupLongPressScreen(SetupLongPressScreen *screen)
{
    m_setupLongPressScreen = screen;
    m_enumInterface->setSetupLongPressScreen(screen);
}

ModelInterfaceContainer *ModelInterfaceContainer::getInstance()
{
    // Built once on the first call, with no parent and no delete here, so the pointer stays good
    // for callers.
    static ModelInterfaceContainer *instance = new ModelInterfaceContainer;
    return instance;
}

void ModelInterfaceContainer::registerRuntimeButtons(const QList<RuntimeScreenButton *> &buttons)
{
    for (RuntimeScreenButton *button : buttons) {
        RuntimeEnumPropertyInfo *selector = selectorOf(button);
        if (!selector)
            continue;
        // Nothing here looks for an earlier entry, so each button should be registered once; a
        // second call adds another info object and another list entry.
        m_runtimeInterface->addButtonInfo(new RuntimeButtonInfo(button, selector));
        m_runtimeButtons.append(button);
    }
}

void ModelInterfaceContainer::registerBottomBars(const QList<RuntimeScreenButton *> &buttons)
{
    for (RuntimeScreenButton *button : buttons) {
        RuntimeEnumPropertyInfo *selector = selectorOf(button);
        if (!selector)
            continue;
        // Same steps as in registerRuntimeButtons, but the info type, the interface and the list
        // are those of the bottom bars.
        m_bottomBarsInterface->addButtonInfo(new BottomBarInfo(button, selector));
        m_bottomBars.append(button);
    }
}

QList<RuntimeScreenButton *> ModelInterfaceContainer::runtimeButtons() const
{
    return alive(m_runtimeButtons);
}

QList<RuntimeScreenButton *> ModelInterfaceContainer::bottomBars() const
{
    return alive(m_bottomBars);
}
