/*
 * Declares a tile that draws itself and reports clicks, leaving it to its user to change the
 * selection.
 */
#pragma once

#include <QWidget>

// A painted, selectable display tile of the system and display chooser.
class DisplayButton : public QWidget
{
    Q_OBJECT

public:
    DisplayButton(QWidget *parent, const QSize &size);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString name() const { return m_name; }

signals:
    void clicked();

public slots:
    void changeSelected();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_selected = false;
    // Size at design scale; paintEvent() multiplies it by CustomLayout::minScale().
    int m_fontPixelSize = 23;
    QString m_name;
};
