#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class DimmingShade;
class QColor;
class QTimer;

namespace Ui {
class NetworkSelectWidget;
}

// The operator's choice of the network interface at start, and the message
// shown in its place while the system is being built, on the whole panel.
// While the choice is shown its list follows the interfaces that come up and
// go down. Only an interface the operator picks in the list is emitted: what
// is shown selected before that decides nothing. Where an interface was named
// but is not up, the choice waits for it: it is listed first, as waited for,
// and selected; Confirm on it keeps waiting. A window manager's close leaves
// the choice where it is. It is drawn as the panels over the page are, in the
// palette's colour on black, and dimmed to the brightness given, the list
// opened with it, so that a start at night shows it no brighter than the page.
class NetworkSelectWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultInterfaceWatchPeriodMs = 1000;
    static constexpr int ChoiceMarginPx = 20;
    static constexpr int ChoiceGapPx = 12;
    static constexpr int MinimumConfirmWidthPx = 140;

    explicit NetworkSelectWidget(QWidget *parent = nullptr);
    ~NetworkSelectWidget() override;

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text) { m_messageText = text; }

    // Hides the choice and shows the message text large, at once.
    void showMessage();

    // The display's brightness, 0 to 255: below the backlight's range the
    // window and its opened list are shaded as the main window is.
    void setBrightness(int brightness);

    // Waits for the interface of that name: says so, and lists it selected.
    void awaitInterface(const QString &name);

    // Human-readable names of the host's interfaces that are up, in its order.
    static QStringList interfacesUp();

    // Runs only while the choice is shown: each tick reads the interfaces.
    QTimer *interfaceWatch() const { return m_interfaceWatch; }

signals:
    // The interface the operator confirmed; never the awaited one.
    void networkName(QString network_name);
    // The names of the interfaces up, at each reading while the choice is shown.
    void interfacesRead(QStringList names_up);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_clicked();
    void readInterfaces();

private:
    // Lists the awaited interface first, then those up, keeping the selection.
    void listEntries(const QStringList &names_up);
    // The interface named by the entry shown.
    QString currentName() const;
    // The label across the window as high as its text needs, the list and
    // Confirm side by side below it; or the message over the whole window.
    void layOutChoice();
    void restyle(const QColor &colour);

    Ui::NetworkSelectWidget *ui;
    DimmingShade *m_shade;
    DimmingShade *m_listShade;
    QTimer *m_interfaceWatch;
    bool m_messageShown = false;
    // The name the operator last picked in the list; empty until then.
    QString m_operatorChoice;
    QString m_awaited;
    QString m_messageText = QStringLiteral("Loading...");
};
