#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class AuxStatesDisplayingWidget;
}

// The four auxiliary pins of the unit as LEDs, following the received bit mask.
class AuxStatesDisplayingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AuxStatesDisplayingWidget(QWidget *parent = nullptr);
    ~AuxStatesDisplayingWidget() override;

    QPixmap offPixmap() const { return m_off; }
    QPixmap onPixmap() const { return m_on; }

public slots:
    void auxStatesReceived(int aux_states);

private:
    QPixmap m_off;
    QPixmap m_on;
    Ui::AuxStatesDisplayingWidget *ui;
};
