#pragma once

#include "presentation/abstractbuttoninfo.h"
#include "presentation/abstractmodelinterface.h"
#include "widgets/longpressmenuscreen.h"

class AbstractButtonInfo;
class BottomBarInfo;
class ButtonInfoContainer;
class LongPressMenuScreen;
class RuntimeButtonInfo;

// What the information buttons and the bottom bars share: short presses step
// enumerations, long presses open the chooser, value settings open the editor.
class RuntimeButtonsInterfaceBase : public AbstractModelInterface
{
    Q_OBJECT

public:
    explicit RuntimeButtonsInterfaceBase(QObject *parent = nullptr);

    ButtonInfoContainer *buttonInfos() const { return m_buttonInfos; }

protected:
    void press(AbstractButtonInfo *info);
    void release();
    // Protected settings change only after the setup login.
    bool loginRequiredFor(PropertyInfo *property) override;
    // Opens the chooser of an enumeration; other properties have none.
    void openChooserForActive();
    bool pressStillHeld() const override;
    // The pressed button still shows the value it was pressed on: one turned
    // to another value under the finger (as page A's buttons are when the
    // auto functions come on or go off) is no longer the control pressed.
    bool showsPressedProperty() const;

    ButtonInfoContainer *m_buttonInfos = nullptr;
    QPointer<AbstractButtonInfo> m_activeInfo;
};

// Handles the presses and the long-press menu of the information buttons.
class RuntimeModelInterface : public RuntimeButtonsInterfaceBase
{
    Q_OBJECT

public:
    static RuntimeModelInterface *getInstance();

    void addButtonInfo(RuntimeButtonInfo *info);
    void setLongPressMenuScreen(LongPressMenuScreen *menu);
    void openLongPressDialog() override;
    RuntimeButtonInfo *activeButtonInfo() const;

    void resetPropertyValue();
    void makeDefaultChange(const QString &details);
    void makeLongPressChange();
    void changeRuntimeProperty();

public slots:
    void buttonPressed(RuntimeButtonInfo *button_info);
    void buttonReleased(RuntimeButtonInfo *button_info);

private slots:
    void changeShownInformation(QString information);
    void modifyPropertyFromLongPress(QString details);

private:
    explicit RuntimeModelInterface(QObject *parent = nullptr);

    QPointer<LongPressMenuScreen> m_longPressMenu;
};

// Handles the presses of the bottom bars.
class BottomBarsModelInterface : public RuntimeButtonsInterfaceBase
{
    Q_OBJECT

public:
    static BottomBarsModelInterface *getInstance();

    void addButtonInfo(BottomBarInfo *info);
    void openLongPressDialog() override;
    BottomBarInfo *activeButtonInfo() const;

public slots:
    void buttonPressed(BottomBarInfo *button_info);
    void buttonReleased(BottomBarInfo *button_info);

private:
    explicit BottomBarsModelInterface(QObject *parent = nullptr);
};
