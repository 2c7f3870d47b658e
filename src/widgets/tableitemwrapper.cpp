/*
 * Gives a table cell slots, which QTableWidgetItem lacks because it is no QObject. The text colour
 * comes from the palette in force, the background from the limit state or from a caller; the last
 * call wins for both.
 */
#include "widgets/tableitemwrapper.h"

#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"

#include <QTableWidgetItem>

namespace {

// The tint stays dark enough under the palette-coloured text for the pale
// palettes to keep 3:1 over the black page.
constexpr int highlightAlpha = 100;

} // namespace

TableItemWrapper::TableItemWrapper(const QString &text, QObject *parent)
    : QObject(parent), m_item(new QTableWidgetItem(text))
{
    // The slot drops the signal's palette and reads currentColor() instead, which is stored before
    // the signal is emitted.
    connect(ThemeColorSingleton::getInstance(), SIGNAL(colorChanged(enum_ColorPalette)), this,
            SLOT(themeColorChanged()));
    m_highlightColor = CustomColorDefinitions::getTableHighlightColor();
    m_highlightColor.setAlpha(highlightAlpha);
    themeColorChanged();
}

// The copy gets a cell of its own, so each wrapper deletes only its own.
TableItemWrapper::TableItemWrapper(const TableItemWrapper &other)
    : QObject(other.parent()), m_item(new QTableWidgetItem(*other.m_item))
{
    m_highlightColor = CustomColorDefinitions::getTableHighlightColor();
    m_highlightColor.setAlpha(highlightAlpha);
    themeColorChanged();
}

TableItemWrapper::~TableItemWrapper()
{
    // A cell still in a table takes itself out as it is deleted.
    delete m_item;
}

void TableItemWrapper::setText(QString text)
{
    m_item->setText(text);
}

void TableItemWrapper::setTextColor(QColor color)
{
    m_item->setForeground(QBrush(color, Qt::SolidPattern));
}

void TableItemWrapper::setBackgroundColor(QColor color)
{
    m_item->setBackground(QBrush(color, Qt::SolidPattern));
}

void TableItemWrapper::valueIsInsideLimitsChanged(bool is_inside_limits)
{
    // An empty brush gives the cell back the table's own background, also removing a colour set by
    // setBackgroundColor.
    if (is_inside_limits)
        m_item->setBackground(QBrush());
    else
        m_item->setBackground(QBrush(m_highlightColor, Qt::SolidPattern));
}

void TableItemWrapper::themeColorChanged()
{
    // Replaces a colour given earlier through setTextColor.
    setTextColor(CustomColorDefinitions::getColor(ThemeColorSingleton::getInstance()->currentColor()));
}
