#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QTableView;

// Titled tables stacked from the top, one per model, in the order added.
class SectionedInformationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SectionedInformationWidget(QWidget *parent = nullptr);

    void addSection(const QString &title, QAbstractItemModel *model);
    // Deletes titles and tables; the models are left alone.
    void clearSections();
    QList<QPair<QLabel *, QTableView *>> sections() const { return m_sections; }

private:
    QList<QPair<QLabel *, QTableView *>> m_sections;
    int m_rowHeight = 28;
    int m_titleHeight = 20;
    int m_tableFontPixels = 14;
    int m_titleFontPixels = 14;
};
