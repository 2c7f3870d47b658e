#pragma once

#include <QPointer>
#include <QWidget>

namespace Ui {
class ESRuntimeSetupScreen;
}
class QAbstractButton;
class QStackedWidget;
class RuntimeScreens;

// The runtime-screen setup page: the settings of runtime pages A, B and C
// beside a live preview. While the page is shown the main window's runtime
// screens sit scaled down in its holder, deaf to touches; hiding the page
// gives them back. A colour bar shows the echo colours of the page chosen.
class ESRuntimeSetupScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ESRuntimeSetupScreen(QWidget *parent = nullptr);
    ~ESRuntimeSetupScreen() override;

public slots:
    void navigationButtonClicked(QAbstractButton *button);
    void updateEchogramColorBar(int color_index);
    void updateEchogramColorBar();
    void channel_1_PrimaryChanged(int v);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void connectEchoColourOfCurrentPage();
    void disconnectEchoColours();

    Ui::ESRuntimeSetupScreen *ui;
    QPointer<RuntimeScreens> runtimeScreens;
    QPointer<QStackedWidget> previewHomeStack;
};
