#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QPushButton>
#include <QStackedWidget>

// The runtime side of the main window: the systems stack with the echo
// sounder's pages A, B and C.
class RuntimeScreens : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeScreens(QWidget *parent = nullptr);

    QStackedWidget *getSystemsStack() const { return m_systemsStack; }
    QStackedWidget *getStackedSystems() const { return m_systemsStack; }
    QStackedWidget *getRuntimePagesStack() const { return m_pagesStack; }
    int getCurrentChannel() const;

    void setTransducerButton(QPushButton *button) { m_transducerButton = button; }
    QPushButton *transducerButton() const { return m_transducerButton; }
    void initializeConnections();
    bool isInRuntimeSetupPreview() const;

    bool isSideInfoShown() const { return m_sideInfoShown; }
    void showSideInfo() { m_sideInfoShown = true; }
    void hideSideInfo() { m_sideInfoShown = false; }

    void manualNavigateLeft();
    void manualNavigateRight();
    void showPageC();

signals:
    void signalRightTitleLabelText(QString text);

private:
    void turnOffAutoChannelSwitching();
    void navigate(int step);

    QStackedWidget *m_systemsStack;
    QStackedWidget *m_pagesStack;
    QPointer<QPushButton> m_transducerButton;
    QList<bool> m_pageVisible;
    bool m_initializationDone = false;
    bool m_sideInfoShown = true;
};
