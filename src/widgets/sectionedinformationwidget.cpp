/*
 * Stacks titled tables by fixed coordinates instead of a layout. Each new section is placed from
 * the bottom edge of the last table in m_sections, so that list must hold live widgets only.
 * Positions and sizes are worked out once, as a section is added.
 */
#include "widgets/sectionedinformationwidget.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

SectionedInformationWidget::SectionedInformationWidget(QWidget *parent) : QWidget(parent)
{
}

void SectionedInformationWidget::addSection(const QString &title, QAbstractItemModel *model)
{
    int y = 0;
    if (!m_sections.isEmpty()) {
        // bottom() is top + height - 1. With three rows the first table starts at 25 and is 84
        // high, so its bottom is 108 and the next title goes to 114.
        const QTableView *last = m_sections.last().second;
        y = last->geometry().bottom() + 6;
    }
    auto *label = new QLabel(title, this);
    label->move(0, y);
    label->setBaseSize(width(), m_titleHeight);
    label->resize(label->baseSize());
    QFont titleFont = label->font();
    titleFont.setPixelSize(m_titleFontPixels);
    titleFont.setWeight(75);
    label->setFont(titleFont);
    label->setStyleSheet(QStringLiteral("/*selector=*=s*//*theme1:color*/"));

    auto *table = new QTableView(this);
    table->move(0, y + m_titleHeight + 5);
    table->setModel(model);
    // A null model gives height 0. Rows added to the model later do not enlarge the table.
    table->setBaseSize(width(), (model ? model->rowCount() : 0) * m_rowHeight);
    table->resize(table->baseSize());
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    QFont tableFont = table->font();
    tableFont.setPixelSize(m_tableFontPixels);
    tableFont.setWeight(75);
    table->setFont(tableFont);
    table->setStyleSheet(QStringLiteral("QTableView{             background-color: rgb(120, 120, 120);             "
                                        "alternate-background-color: rgb(150, 150, 150);             "
                                        "gridline-color: rgb(60, 60, 60);             color:rgb(black);             "
                                        "border:2px solid rgb(60, 60, 60);             }"));
    // Children added to a parent already on screen stay hidden until shown.
    label->show();
    table->show();
    m_sections.append(qMakePair(label, table));
}

void SectionedInformationWidget::clearSections()
{
    // A deleted child leaves its parent by itself, so nothing is deleted twice.
    for (const auto &section : qAsConst(m_sections)) {
        delete section.first;
        delete section.second;
    }
    m_sections.clear();
}
