#pragma once

#include <QFont>
#include <QHash>
#include <QMap>
#include <QWidget>

class PropertyInfo;
class QTableWidget;
class TableItemWrapper;

// A borderless three-column table, one row per property info: its display
// name, a gap and its current text, tinted when a runtime value leaves its
// limits. Values follow their infos only while the table is shown. Rows too
// wide for the table ("A(CATB,3031)" beside "Alert Unsynchronized Clock ID")
// are written smaller, all alike, rather than run past its edge.
class InformationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit InformationWidget(QWidget *parent = nullptr);
    ~InformationWidget() override;

    void addPropertyInfo(PropertyInfo *info);
    void removePropertyInfo(PropertyInfo *info);
    void removePropertyInfoByName(const QString &name);
    void clear();
    bool hasPropertyInfo(const QString &name) const;
    QList<PropertyInfo *> propertyInfos() const { return m_infosByName.values(); }

    QTableWidget *table() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectValueCells(bool connect_cells);
    void connectValueCell(PropertyInfo *info, TableItemWrapper *wrapper);
    void removeRowOf(PropertyInfo *info);
    int widthNeeded(const QFont &font) const;
    void fitRows();

    QTableWidget *m_table = nullptr;
    QMap<QString, PropertyInfo *> m_infosByName;
    QHash<PropertyInfo *, TableItemWrapper *> m_nameCells;
    QHash<PropertyInfo *, TableItemWrapper *> m_valueCells;
    // The font the table's size gives; the rows are written in it where they fit.
    QFont m_fullFont;
    bool m_fitting = false;
};
