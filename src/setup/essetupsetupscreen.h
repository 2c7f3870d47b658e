#pragma once

#include "widgets/systemresetdialog.h"

#include <QPointer>
#include <QString>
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

// The echo sounder's main and transducer setup: a navigation page, the main
// settings with the system reset and the vessel pictures, and the settings of
// both transducers over the vessel plan. The rows are bound to their settings
// by the setup menu; this screen lays them out and keeps the rules that tie
// rows, transducers and runtime pages together.
class ESSetupSetupScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ESSetupSetupScreen(QWidget *parent = nullptr);
    ~ESSetupSetupScreen() override;

    // Called by the setup menu the first time it opens; later calls do nothing.
    void initSetupSelection();

    // Folder of the vessel pictures, "images" beside the program by default.
    QString imagesDir() const { return m_imagesDir; }
    void setImagesDir(const QString &dir);

    int setupListMs() const { return m_setupListMs; }
    void setSetupListMs(int ms) { m_setupListMs = ms; }
    QTimer *setupListTimer() const { return m_setupListTimer; }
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
    bool m_transducerPageEntered = false;
    int m_mainRows = 17;
    int m_transducerRows = 9;
    int m_setupListMs = 10000;
    QString m_imagesDir;
    QPointer<CustomDialog> m_customDialog;
};
