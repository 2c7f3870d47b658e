#include "presentation/modelinterfacecontainer.h"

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
        if (button)
            result.append(button);
    }
    return result;
}

} // namespace

ModelInterfaceContainer::ModelInterfaceContainer(QObject *parent)
    : QObject(parent)
{
}

ModelInterfaceContainer *ModelInterfaceContainer::getInstance()
{
    static ModelInterfaceContainer *instance = new ModelInterfaceContainer;
    return instance;
}

void ModelInterfaceContainer::registerRuntimeButtons(const QList<RuntimeScreenButton *> &buttons)
{
    for (RuntimeScreenButton *button : buttons)
        m_runtimeButtons.append(button);
}

void ModelInterfaceContainer::registerBottomBars(const QList<RuntimeScreenButton *> &buttons)
{
    for (RuntimeScreenButton *button : buttons)
        m_bottomBars.append(button);
}

QList<RuntimeScreenButton *> ModelInterfaceContainer::runtimeButtons() const
{
    return alive(m_runtimeButtons);
}

QList<RuntimeScreenButton *> ModelInterfaceContainer::bottomBars() const
{
    return alive(m_bottomBars);
}
