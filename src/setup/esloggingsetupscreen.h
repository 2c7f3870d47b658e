#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class ESLoggingSetupScreen;
}
class QAbstractButton;

// The logging page of the echo-sounder setup: a navigation page leading to
// history logging and to communications logging with its input, output and
// input-error sub-pages. The rows are bound to their settings by name.
class ESLoggingSetupScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ESLoggingSetupScreen(QWidget *parent = nullptr);
    ~ESLoggingSetupScreen() override;

signals:
    void signalRightTitleLabelText(QString text);

public slots:
    void navigationButtonClicked(QAbstractButton *button);
    void navigateBackToNavigationPage();
    void commsNavigationButtonClicked(QAbstractButton *btn);

private slots:
    void on_stacked_es_logging_setup_currentChanged(int);

private:
    Ui::ESLoggingSetupScreen *ui;
};
