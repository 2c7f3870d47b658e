#pragma once

#include <QObject>
#include <QPointer>

#include <QAbstractSlider>

// Lets a vertical slider jump to a press away from its handle instead of
// stepping a page; a press near the handle is left to the slider for dragging.
class SliderPressFilter : public QObject
{
    Q_OBJECT

public:
    explicit SliderPressFilter(QObject *parent = nullptr);

    void setSlider(QAbstractSlider *slider);
    QAbstractSlider *slider() const { return m_slider; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAbstractSlider> m_slider;
};
