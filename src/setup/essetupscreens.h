#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class EsSetupScreens;
}
class AutoTvgDialogHandler;
class CommunicationInformationTable;
class CustomDialog;
class EchoScopeWidget;
class ESHistoryScreen;
class QStackedWidget;

// The echo-sounder side of the setup menu: one stack of twelve setup pages
// that the menu root opens by name. It fills the pages' information tables,
// adapts the pages to the product before the root binds their buttons, builds
// the port pages, narrows the alert identifiers to the alert type and follows
// the printer on the print page.
class EsSetupScreens : public QWidget
{
    Q_OBJECT

public:
    explicit EsSetupScreens(QWidget *parent = nullptr);
    ~EsSetupScreens() override;

    void initialize();
    bool isInitialized() const { return m_initialized; }
    void setCustomDialog(CustomDialog *dialog);
    CustomDialog *customDialog() const { return m_customDialog; }

    QStackedWidget *getSetupStack() const;
    EchoScopeWidget *getEchoScopeWidget() const;
    ESHistoryScreen *getHistoryScreen() const;
    CommunicationInformationTable *getCommunicationInformationTable() const;
    AutoTvgDialogHandler *getAutoTvgDialogHandler() const { return m_autoTvgDialogHandler; }

    static int getNextComNumber(int index);
    static const QStringList &alertIdPropertyNames();

signals:
    void signalRightTitleLabelText(QString text);

public slots:
    void changeAlertsIDs(QString value);
    void setVisible_GpsPrintButtons(int enabled);
    void setVisible_LinePrinterButtons(int enabled);

private:
    void fillInformationWidgets();
    void useDisplaySetupSfiButtons();
    void unbindJunctionBoxSetupButtons();
    void buildPortSetupPages();
    void showNextCommunicationChannel();

    Ui::EsSetupScreens *ui;
    bool m_initialized = false;
    CustomDialog *m_customDialog = nullptr;
    AutoTvgDialogHandler *m_autoTvgDialogHandler = nullptr;
    QStringList m_channelNames;
};
