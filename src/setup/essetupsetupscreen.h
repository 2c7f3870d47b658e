#pragma once

#include "widgets/systemresetdialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class ESSetupSetupScreen;
}
class BaseScreen;
class CustomDialog;
class EnumPropertyInfo;
class OptionSelector;
class QAbstractButton;
class QLabel;
class QPushButton;
class QTimer;
class RestoreOrder;
class SetupLongPressScreen;

// The echo sounder's main and transducer setup: a navigation page, the main
// settings with the system reset and the vessel pictures, and the settings of
// both transducers over the vessel plan. The rows are bound to their settings
// by the setup menu; this screen lays them out and keeps the rules that tie
// rows, transducers and runtime pages together.
class ESSetupSetupScreen : public QWidget
{
    Q_OBJECT

public:
    static const QString SetupListWaitingText;
    static const QString SetupListNoLinkText;
    static const QString SetupListNotAnsweredText;

    explicit ESSetupSetupScreen(QWidget *parent = nullptr);
    ~ESSetupSetupScreen() override;

    // Called by the setup menu the first time it opens; later calls do nothing.
    void initSetupSelection();

    // Folder of the vessel pictures, "images" beside the program by default.
    QString imagesDir() const { return m_imagesDir; }
    void setImagesDir(const QString &dir);

    int setupListMs() const { return m_setupListMs; }
    void setSetupListMs(int ms) { m_setupListMs = ms; }
    // Runs while the screen says that it waits for the list of saved setups.
    QTimer *setupListTimer() const { return m_setupListTimer; }
    // Whether the box's list would still be shown: from the request until it
    // comes or the page is left, the wait's end said meanwhile.
    bool setupListAwaited() const { return m_setupListAwaited; }
    OptionSelector *setupSelector() const { return m_setupSelector; }
    SystemResetDialog *resetDialog() const { return m_resetDialog; }
    RestoreOrder *restoreOrder() const { return m_restoreOrder; }
    void setCustomDialog(CustomDialog *dialog) { m_customDialog = dialog; }

signals:
    void signalRightTitleLabelText(QString text);

public slots:
    void disableButton(QPushButton *button);
    void enableButton(QPushButton *button);
    void transducerNavigationButtonClicked(QAbstractButton *btn);
    void on_stacked_es_st_setup_currentChanged(int index);
    void transducerPositionChanged(QString pos, QString runtime_page, int channel);
    void transducerPartNumChanged(QString part_num, int channel);
    void primaryChannelChanged(QString value, int channel);
    void on_reset_btn_clicked();
    void systemResetOptionClicked(SystemResetOption option);
    void speedOfSoundEnumChanged(int value);
    void navigationButtonClicked(QAbstractButton *button);
    void connectorSelected(QString connector);
    void navigateBackToNavigationPage();
    void multliplexedPopUpMsg(int index);

    void restoreSetupButtonClicked();
    void showSetupSelectionDialog(QString setups_str);
    void disconnectFromAvailableSetupsListSig();
    void sendSetupNameToJb(QString stp_name);
    // The wait for the list ends unanswered: said, and a list coming later is still shown.
    void setupListNotAnswered(const QString &why);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void applyRowTexts();
    void placeRow(QLabel *label, const QString &text, QPushButton *button);
    void adjustPageHeights();
    void connectSettings();
    void disableTransducerFrequencyButtons(int channel);
    void setTransducerNameSuffix(const QString &pos, int channel);
    void switchChannelBasedOnDepthChanged(int value);
    void showVesselPictures(const QString &vessel);
    void resetAvailableSetupsList();
    void openSetupList(const QStringList &setups);
    void setupChooserClosed();
    void saySetupList(const QString &text, const QString &icon);
    QPushButton *transducerButton(const QString &property, int channel) const;
    EnumPropertyInfo *setupEnumInfo(const QString &property, const QString &object) const;
    BaseScreen *mainWindow() const;
    CustomDialog *customDialog() const;

    Ui::ESSetupSetupScreen *ui;
    QPointer<SystemResetDialog> m_resetDialog;
    RestoreOrder *m_restoreOrder = nullptr;
    OptionSelector *m_setupSelector = nullptr;
    QTimer *m_setupListTimer = nullptr;
    bool m_setupSelectionCreated = false;
    bool m_setupListAwaited = false;
    // The request sent for the list, to know it among the texts the box did not take.
    QString m_setupListRequest;
    // The chooser shows the list; a list come while another's choices are
    // shown waits for them to close: a pick there must not restore a set.
    bool m_setupListShown = false;
    bool m_setupListHeld = false;
    QStringList m_heldSetupList;
    QPointer<SetupLongPressScreen> m_setupChooser;
    // Asks in the message box for the list's wait alone.
    QObject *m_setupListAsker = nullptr;
    bool m_transducerPageEntered = false;
    int m_mainRows = 17;
    int m_transducerRows = 9;
    // Past the request's resends, ten a second apart, and the resends of the
    // box's answer to the last of them; as long as a restore order waits.
    int m_setupListMs = 20000;
    QString m_imagesDir;
    QPointer<CustomDialog> m_customDialog;
};
