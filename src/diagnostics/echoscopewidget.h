#pragma once

#include <QWidget>

// The A-scope of single pings.
class EchoScopeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EchoScopeWidget(QWidget *parent = nullptr);

signals:
    void scopeDisplayed(bool displayed);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
