#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QSize>
#include <QString>
#include <QWidget>

// The legend over the history graph: one line per curve, a dash in the
// curve's colour and its name, in the order of the names.
class PlotLegendWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlotLegendWidget(QWidget *parent = nullptr);

    void addEntry(const QString &text, const QColor &color);
    void removeEntry(const QString &text);
    void setItemHeight(int height) { m_itemHeight = height; }
    int itemHeight() const { return m_itemHeight; }
    QMap<QString, QColor> entries() const { return m_entries; }
    // The size that shows every entry whole at the current screen scale.
    QSize fittingSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont entryFont(int pixelSize, int weight) const;

    QMap<QString, QColor> m_entries;
    int m_horizontalMargin = 10;
    int m_verticalMargin = 10;
    int m_itemHeight = 0;
};
