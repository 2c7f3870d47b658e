/*
 * Declares the single handler for enumerated settings' buttons, which adds stepping and a value
 * chooser to the general press handling of its base class. The chooser has to be supplied before a
 * long press can show anything.
 */
#pragma once

#include "presentation/enumbuttondir.h"
#include "presentation/setupmodelinterface.h"
#include "widgets/setuplongpressscreen.h"

class EnumPropertyInfo;
class SetupLongPressScreen;

// Turns presses of enumerated settings' buttons into steps (short press) or
// the value chooser (long press).
class SetupEnumInterface : public SetupModelInterface
{
    Q_OBJECT

public:
    static SetupEnumInterface *getInstance();

    // Does not take ownership; null is accepted and leaves the interface without a chooser.
    void setSetupLongPressScreen(SetupLongPressScreen *screen);
    SetupLongPressScreen *setupLongPressScreen() const { return m_setupLongPressScreen; }
    EnumPropertyInfo *activeEnumProperty() const { return m_activeEnum; }

    void openLongPressDialog() override;
    // Opens the chooser for a given setting without a preceding press, unless a login is required
    // first.
    void openLongPressDialogFor(EnumPropertyInfo *property);
    void setActiveProperty(PropertyInfo *property) override;
    void openEditor(PropertyInfo *property) override;

public slots:
    void buttonOfEnumPropertyInfoPressed(EnumPropertyInfo *property, EnumButtonDir dir);
    void buttonOfEnumPropertyInfoReleased(EnumPropertyInfo *property, EnumButtonDir dir);

private slots:
    void changeEnumPropertyFromLongPress(QString value);
    void turnAutoFunctionsOnFromLongPress();
    void destroyConnectionsToLongPressDialog();

private:
    explicit SetupEnumInterface(QObject *parent = nullptr);
    bool pressStillHeld() const override;

    // Turns null by itself when the screen is destroyed, hence the checks before each use.
    QPointer<SetupLongPressScreen> m_setupLongPressScreen;
    EnumPropertyInfo *m_activeEnum = nullptr;
};
