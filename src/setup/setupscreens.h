#pragma once

#include <QString>
#include <QWidget>

class CommunicationInformationTable;
class EchoScopeWidget;
class ESHistoryScreen;
class QStackedWidget;

// The setup side of the main window: the setup start page with the system
// chooser and the setup menus, and one page per system's setup.
class SetupScreens : public QWidget
{
    Q_OBJECT

public:
    explicit SetupScreens(QWidget *parent = nullptr);

    void initialize();
    bool isInitialized() const { return m_initialized; }

    QStackedWidget *getSystemsStack() const { return m_systemsStack; }
    QStackedWidget *getSetupMenusStack() const { return m_setupMenusStack; }
    // The echo-sounder setup menu that owns these is not part of this screen yet.
    EchoScopeWidget *getEchoScopeWidget() const { return nullptr; }
    ESHistoryScreen *getHistoryScreen() const { return nullptr; }
    CommunicationInformationTable *getCommunicationInformationTable() const { return nullptr; }

    void openDiagnosticsSetup();

signals:
    void sigEnteredInnerMenu(QStackedWidget *stack);
    void signalLeftTitleLabelText(QString text);
    void signalRightTitleLabelText(QString text);

public slots:
    void viewPreviouslySelectedSystem();

private:
    QStackedWidget *m_systemsStack;
    QStackedWidget *m_setupMenusStack;
    bool m_initialized = false;
};
