#include "widgets/informationwidget.h"

#include "presentation/propertyinfo.h"
#include "presentation/runtimepropertyinfo.h"
#include "widgets/tableitemwrapper.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>

namespace {

// Pixels the rows keep clear of the table's right edge: the alert setup
// page's table lies 3 px over the column of setting buttons beside it.
constexpr int edgeClearance = 4;
// The smallest the rows are written to fit.
constexpr int minimumPixels = 8;

} // namespace

InformationWidget::InformationWidget(QWidget *parent) : QWidget(parent)
{
    m_table = new QTableWidget(0, 3, this);
    m_table->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    m_table->setStyleSheet(QStringLiteral("QTableWidget{ background-color:transparent; border:transparent;}"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(false);
    // Without scroll bars nothing could bring the cells back, so the list
    // takes no touch, focus or key: a press would make a current cell and
    // scroll it into view, a key would move it, a double tap would edit it.
    m_table->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->show();
    m_fullFont = m_table->font();
    // A longer text in a cell may no longer fit.
    connect(m_table->model(), &QAbstractItemModel::dataChanged, this, &InformationWidget::fitRows);
    connect(m_table->model(), &QAbstractItemModel::rowsInserted, this, &InformationWidget::fitRows);
}

InformationWidget::~InformationWidget()
{
    // The wrappers have no parent: without this they would outlive the table
    // and the infos would go on driving cells that no longer exist.
    const QList<PropertyInfo *> infos = m_nameCells.keys();
    for (PropertyInfo *info : infos)
        removeRowOf(info);
}

void InformationWidget::addPropertyInfo(PropertyInfo *info)
{
    if (!info)
        return;
    const QString key = info->name();
    if (m_infosByName.contains(key))
        return;
    m_infosByName.insert(key, info);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *nameCell = new TableItemWrapper(info->displayedName(), nullptr);
    auto *valueCell = new TableItemWrapper(info->text(), nullptr);
    m_nameCells.insert(info, nameCell);
    m_valueCells.insert(info, valueCell);
    nameCell->item()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    valueCell->item()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setItem(row, 0, nameCell->item());
    m_table->setItem(row, 2, valueCell->item());
    if (isVisible())
        connectValueCell(info, valueCell);
}

void InformationWidget::connectValueCell(PropertyInfo *info, TableItemWrapper *wrapper)
{
    wrapper->setText(info->text());
    connect(info, &PropertyInfo::textChanged, wrapper, &TableItemWrapper::setText, Qt::UniqueConnection);
    if (qobject_cast<RuntimePropertyInfo *>(info)) {
        wrapper->valueIsInsideLimitsChanged(info->isValueOk());
        connect(info, &PropertyInfo::valueOkChanged, wrapper, &TableItemWrapper::valueIsInsideLimitsChanged,
                Qt::UniqueConnection);
    }
}

void InformationWidget::connectValueCells(bool connect_cells)
{
    for (auto it = m_valueCells.cbegin(); it != m_valueCells.cend(); ++it) {
        if (connect_cells) {
            connectValueCell(it.key(), it.value());
        } else {
            disconnect(it.key(), &PropertyInfo::textChanged, it.value(), &TableItemWrapper::setText);
            disconnect(it.key(), &PropertyInfo::valueOkChanged, it.value(),
                       &TableItemWrapper::valueIsInsideLimitsChanged);
        }
    }
}

void InformationWidget::removeRowOf(PropertyInfo *info)
{
    TableItemWrapper *nameCell = m_nameCells.take(info);
    TableItemWrapper *valueCell = m_valueCells.take(info);
    int row = -1;
    if (valueCell && valueCell->item()->tableWidget() == m_table)
        row = valueCell->item()->row();
    delete nameCell;
    delete valueCell;
    if (row >= 0)
        m_table->removeRow(row);
}

void InformationWidget::removePropertyInfoByName(const QString &name)
{
    PropertyInfo *info = m_infosByName.take(name);
    if (info)
        removeRowOf(info);
}

void InformationWidget::removePropertyInfo(PropertyInfo *info)
{
    if (info)
        removePropertyInfoByName(info->name());
}

void InformationWidget::clear()
{
    for (PropertyInfo *info : qAsConst(m_infosByName))
        removeRowOf(info);
    m_infosByName.clear();
}

bool InformationWidget::hasPropertyInfo(const QString &name) const
{
    return m_infosByName.contains(name);
}

void InformationWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    connectValueCells(true);
}

void InformationWidget::hideEvent(QHideEvent *event)
{
    connectValueCells(false);
    QWidget::hideEvent(event);
}

void InformationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    m_table->setFixedSize(w, h);
    const QSize base = baseSize();
    // A widget placed without its design size has no scale to follow.
    if (base.width() <= 0 || base.height() <= 0)
        return;
    QFont font = m_table->font();
    font.setPixelSize(qMax(1, h * 19 / base.height()));
    font.setFamily(QStringLiteral("Courier New"));
    m_fullFont = font;
    // The headers would otherwise hold the gap and rows at the font's minimum.
    m_table->horizontalHeader()->setMinimumSectionSize(0);
    m_table->verticalHeader()->setMinimumSectionSize(0);
    m_table->horizontalHeader()->setDefaultSectionSize(w * 24 / base.width());
    m_table->verticalHeader()->setDefaultSectionSize(h * 28 / base.height());
    fitRows();
}

// The names' and the values' columns take their widest texts, each with the
// cell's margins, and the gap between them its width; the blank that ends
// a value is no letter a crew sees.
int InformationWidget::widthNeeded(const QFont &font) const
{
    const QFontMetrics metrics(font);
    const int margins = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1);
    int names = 0;
    int values = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (const QTableWidgetItem *name = m_table->item(row, 0))
            names = qMax(names, metrics.horizontalAdvance(name->text()));
        if (const QTableWidgetItem *value = m_table->item(row, 2))
            values = qMax(values, metrics.horizontalAdvance(value->text().trimmed()));
    }
    return names + margins + m_table->columnWidth(1) + values + margins;
}

void InformationWidget::fitRows()
{
    if (m_fitting)
        return;
    const int room = m_table->width() - edgeClearance;
    QFont font = m_fullFont;
    int pixels = QFontInfo(font).pixelSize();
    while (room > 0 && widthNeeded(font) > room && pixels > minimumPixels)
        font.setPixelSize(--pixels);
    if (font == m_table->font())
        return;
    m_fitting = true;
    m_table->setFont(font);
    m_fitting = false;
}
