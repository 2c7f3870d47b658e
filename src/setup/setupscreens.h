/*
 * Declares a widget that lets its owner reach the inner stacks and child views through const
 * getters and reports back by signals that carry a stack or a title text. Construction and
 * initialize() are separate steps, and isInitialized() returns the flag kept for the second. The
 * chosen system is held as a type, an index and a name.
 */
#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
// Only a pointer to the generated class is held, so a form change does not recompile the users of
// this header. Code that deletes ui needs the full type.
class SetupScreens;
}
class CommunicationInformationTable;
class EchoScopeWidget;
class ESHistoryScreen;
class PropertyInfo;
class QAbstractButton;
class QStackedWidget;

// The setup side of the main window: the start page with the system chooser
// and the setup menu, one page per system's setup, the display setup and the
// system map. Every setup button below it is bound to its setting here.
class SetupScreens : public QWidget
{
    Q_OBJECT

public:
    explicit SetupScreens(QWidget *parent = nullptr);
    ~SetupScreens() override;

    void initialize();
    bool isInitialized() const { return initialized; }

    QStackedWidget *getSystemsStack() const;
    QStackedWidget *getSetupMenusStack() const;
    EchoScopeWidget *getEchoScopeWidget() const;
    ESHistoryScreen *getHistoryScreen() const;
    CommunicationInformationTable *getCommunicationInformationTable() const;

    void openDiagnosticsSetup();

signals:
    void sigEnteredInnerMenu(QStackedWidget *stack);
    void signalLeftTitleLabelText(QString text);
    void signalRightTitleLabelText(QString text);

public slots:
    void selectDisplay();
    void viewPreviouslySelectedSystem();

protected slots:
    void selectSystem(QString system_name, int system_index);
    void slotEnteredInnerMenu(QStackedWidget *stack);
    void esSetupButtonWasClicked(QAbstractButton *button);
    void changeCurrentSystem();

private slots:
    // Qt can bind slots of this on_object_signal pattern by name at run time, so renaming a slot
    // or its form object can lose the connection without a compile error.
    void on_system_setup_btn_clicked();
    void slotSystemSelected(int index);
    void on_checkBox_paired_clicked();
    void on_checkBox_repeater_clicked();
    void on_checkBox_disconnected_clicked();
    void on_refresh_button_clicked();
    void on_system_standby_btn_clicked();
    void changeSystem();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void connectSignals();
    void arrangeEsSetupMenuButtons();
    void connectSetupButtons();
    void askToChangeDisplayedSystem();
    void showChosenSystemMenu();
    QStackedWidget *setupStackForName(const QString &name) const;
    void setUnpairedStateOfSelectedTile(int state);
    QString depthTitle() const;

    Ui::SetupScreens *ui;
    PropertyInfo *m_depthInfo = nullptr;
    int chosenSystemType = 0;
    int chosenSystemIndex = 0;
    QString chosenSystemName;
    bool initialized = false;
};
