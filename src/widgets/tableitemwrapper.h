#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QTableWidgetItem;

// One cell of an information table: its slots set the cell's text and colours
// so that a property info's signals can drive it, and its text follows the
// colour theme. Deleting the wrapper deletes the cell.
class TableItemWrapper : public QObject
{
    Q_OBJECT

public:
    TableItemWrapper(const QString &text, QObject *parent);
    TableItemWrapper(const TableItemWrapper &other);
    ~TableItemWrapper() override;

    QTableWidgetItem *item() const { return m_item; }
    QColor highlightColor() const { return m_highlightColor; }

public slots:
    void setText(QString text);
    void setTextColor(QColor color);
    void setBackgroundColor(QColor color);
    void valueIsInsideLimitsChanged(bool is_inside_limits);

private slots:
    void themeColorChanged();

private:
    QTableWidgetItem *m_item = nullptr;
    QColor m_highlightColor;
};
