/*
 * Keeps the shared list of system tiles, arranges them in a ring around the display tile and draws
 * a line from the display to each connected one among the first eight. The list is static, so
 * other screens can read it without holding a map, while the tiles themselves are children of the
 * map that made them. A tile's place in the list decides its position and the shape of its line,
 * so removing one moves all later tiles up.
 */
#include "screens/systemsetupwidgetcontainer.h"

#include "widgets/customlayout.h"
#include "widgets/displaybutton.h"

#include <QPainter>

namespace {

// Holds pointers without owning them. A tile must leave this list before it is deleted, as the
// destructor and removeSystem ensure.
QVector<SystemSetupWidget *> s_systemWidgets;

const QString demoIdText = QStringLiteral("1234");
const QString demoAddressText = QStringLiteral("192.168.10.20");

struct DemoSystem
{
    const char *type;
    const char *name;
};

const DemoSystem demoSystems[] = {
    {"ES", "ES SYS 1"},   {"WX7", "WX7 SYS 2"}, {"WX8", "WX8 SYS 3"}, {"ES", "ES SYS 4"},
    {"ES", "ES SYS 5"},   {"WX8", "WX8 SYS 6"}, {"WX7", "WX7 SYS 7"}, {"WX8", "WX8 SYS 8"},
};

} // namespace

SystemSetupWidgetContainer::SystemSetupWidgetContainer(QWidget *parent)
    : QWidget(parent)
{
    // This size is provisional; layoutTiles replaces it. The display tile has to exist before
    // layoutTiles runs, since that moves it too.
    m_displayTile = new DisplayButton(this, QSize(int(0.25 * width()), int(0.25 * height())));
    for (const DemoSystem &demo : demoSystems)
        createTile(QLatin1String(demo.type), QLatin1String(demo.name), demoIdText, demoAddressText, Repeater);
    // The loop above guarantees that first() has an element. Every demo system starts as Repeater
    // and the first in the list then becomes the paired one.
    s_systemWidgets.first()->setConnectionState(Paired);
    layoutTiles();
}

// This runs before QWidget deletes the children, while parent() still names this map. Tiles of
// another map keep their order.
SystemSetupWidgetContainer::~SystemSetupWidgetContainer()
{
    // The tiles die with the map; the shared list must not keep them.
    s_systemWidgets.erase(std::remove_if(s_systemWidgets.begin(), s_systemWidgets.end(),
                                         [this](SystemSetupWidget *tile) { return tile->parent() == this; }),
                          s_systemWidgets.end());
}

// Sets the accessible name itself because this tile constructor does not. The tile is not shown
// here: those made in the constructor appear with the map, but one added to a visible map needs
// its own show(), as in addSystem.
SystemSetupWidget *SystemSetupWidgetContainer::createTile(const QString &type_text, const QString &name,
                                                          const QString &id_text, const QString &address_text,
                                                          ConnectionState state)
{
    auto *tile = new SystemSetupWidget(this, -1, -1, type_text, name, id_text, address_text, state);
    tile->setAccessibleName(name);
    s_systemWidgets.append(tile);
    connect(tile, &SystemSetupWidget::signalSystemSelected, this, &SystemSetupWidgetContainer::slotSystemSelected);
    return tile;
}

QVector<SystemSetupWidget *> SystemSetupWidgetContainer::getSystemWidgets()
{
    // The vector is returned by value, but its pointers are the live tiles and go stale when a
    // tile is removed or its map destroyed.
    return s_systemWidgets;
}

// Returns the first selected tile in list order, or null when none is selected.
SystemSetupWidget *SystemSetupWidgetContainer::getSelectedSystemWidget()
{
    for (SystemSetupWidget *tile : qAsConst(s_systemWidgets)) {
        if (tile->isSelected())
            return tile;
    }
    return nullptr;
}

int SystemSetupWidgetContainer::systemCount()
{
    return s_systemWidgets.size();
}

void SystemSetupWidgetContainer::setConnectionStateAt(int index, ConnectionState state)
{
    if (index >= 0 && index < s_systemWidgets.size())
        s_systemWidgets.at(index)->setConnectionState(state);
}

void SystemSetupWidgetContainer::selectTileAt(int index)
{
    // Exactly one tile ends up selected, or none when the index is out of range, such as -1.
    for (int i = 0; i < s_systemWidgets.size(); ++i)
        s_systemWidgets.at(i)->setSelected(i == index);
}

void SystemSetupWidgetContainer::addSystem(const QString &type_text, const QString &name, const QString &id_text,
                                           const QString &address_text, ConnectionState state)
{
    createTile(type_text, name, id_text, address_text, state)->show();
    layoutTiles();
    update();
}

void SystemSetupWidgetContainer::removeSystem(int index)
{
    if (index < 0 || index >= s_systemWidgets.size())
        return;
    // The selection has to be read before the delete. If the selected tile goes, the first one
    // left takes over, without a systemSelected signal.
    SystemSetupWidget *tile = s_systemWidgets.takeAt(index);
    const bool wasSelected = tile->isSelected();
    delete tile;
    if (wasSelected && !s_systemWidgets.isEmpty())
        s_systemWidgets.first()->setSelected(true);
    layoutTiles();
    update();
}

void SystemSetupWidgetContainer::slotSystemSelected(SystemSetupWidget *system)
{
    const int index = s_systemWidgets.indexOf(system);
    if (index < 0)
        return;
    // The selection changes before the signal goes out, so a receiver that asks for the selected
    // tile gets the new one.
    selectTileAt(index);
    update();
    emit systemSelected(index);
}

void SystemSetupWidgetContainer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutTiles();
}

void SystemSetupWidgetContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

void SystemSetupWidgetContainer::layoutTiles()
{
    // The code below reads the first tile, so with no systems the display tile simply stays where
    // it was.
    if (s_systemWidgets.isEmpty())
        return;
    const double s = CustomLayout::minScale();
    const int tileWidth = int(0.25 * width());
    const int tileHeight = int(0.22 * height());
    const int margin = int(40 * s);
    QFont font = s_systemWidgets.first()->font();
    font.setPointSizeF(qMax(1.0, s * 18 * 3 * 0.25));

    // Must run in ascending order, because later tiles are placed from the coordinates of earlier
    // ones. With a map of 800 by 500 at scale 1, tiles are 200 by 110 and the margin is 40: tiles
    // 0 to 2 stand at x 40, 280 and 520 in the row at y 40, tiles 3 and 4 at x 40 and 520 at y
    // 190, and tiles 5 to 7 at y 340.
    for (int i = 0; i < s_systemWidgets.size(); ++i) {
        SystemSetupWidget *tile = s_systemWidgets.at(i);
        tile->resize(tileWidth, tileHeight);
        tile->setFont(font);
        QPoint position;
        if (i <= 2)
            position = QPoint((tileWidth + margin) * i + margin, margin);
        else if (i == 3)
            position = QPoint(s_systemWidgets.at(0)->x(), s_systemWidgets.at(0)->y() + tileHeight + margin);
        else if (i == 4)
            position = QPoint(s_systemWidgets.at(2)->x(), s_systemWidgets.at(0)->y() + tileHeight + margin);
        else
            position = QPoint(s_systemWidgets.at(i - 5)->x(), s_systemWidgets.at(3)->y() + tileHeight + margin);
        tile->move(position);
    }
    m_displayTile->resize(tileWidth, tileHeight);
    m_displayTile->setFont(font);
    // Fills the gap between tiles 3 and 4, at (280, 190) in the example above.
    m_displayTile->move(s_systemWidgets.at(0)->x() + tileWidth + margin,
                        s_systemWidgets.at(0)->y() + tileHeight + margin);
}

void SystemSetupWidgetContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Child widgets paint after their parent, so the tiles cover any line that runs beneath them.
    drawConnections(painter);
}

void SystemSetupWidgetContainer::drawConnections(QPainter &painter)
{
    const double s = CustomLayout::minScale();
    const QRectF display(m_displayTile->geometry());
    const double dx1 = display.left();
    const double dx2 = display.left() + display.width();
    const double dy1 = display.top();
    const double dy2 = display.top() + display.height();
    const double dcx = display.center().x();
    const double dcy = display.center().y();

    for (int i = 0; i < s_systemWidgets.size() && i < 8; ++i) {
        const SystemSetupWidget *tile = s_systemWidgets.at(i);
        const ConnectionState state = tile->getConnectionState();
        if (state == Disconnected)
            continue;
        // Colour tells selection and line style tells state: solid for the paired system, dotted
        // for repeaters.
        QColor colour(Qt::gray);
        if (tile->isSelected())
            colour = state == Paired ? QColor(249, 249, 116) : QColor(97, 154, 219);
        painter.setPen(QPen(QBrush(colour), 6 * s, state == Paired ? Qt::SolidLine : Qt::DotLine, Qt::SquareCap,
                            Qt::BevelJoin));

        const QRectF t(tile->geometry());
        const double tx1 = t.left();
        const double tx2 = t.left() + t.width();
        const double ty1 = t.top();
        const double ty2 = t.top() + t.height();
        const double tcx = t.center().x();
        QPointF points[4];
        // Tiles above and below leave from three separate points on the display's edge, so their
        // lines do not share a start. In the layout example, tile 0 gives (290, 190), (290, 170),
        // (140, 170) and (140, 150), with the bend halfway between display and tile.
        if (i <= 2 || i >= 5) {
            const int column = i <= 2 ? i : i - 5;
            const double startX = column == 0 ? dx1 + 10 * s : column == 1 ? dcx : dx2 - 10 * s;
            const double startY = i <= 2 ? dy1 : dy2;
            const double tileEdge = i <= 2 ? ty2 : ty1;
            const double my = (startY + tileEdge) / 2;
            points[0] = QPointF(startX, startY);
            points[1] = QPointF(startX, my);
            points[2] = QPointF(tcx, my);
            points[3] = QPointF(tcx, tileEdge);
        } else {
            // Tiles 3 and 4 share the display's row, so the line is straight and its two middle
            // points coincide; they only fill up the four-point path.
            const double from = i == 3 ? dx1 : dx2;
            const double to = i == 3 ? tx2 : tx1;
            const double mx = (from + to) / 2;
            points[0] = QPointF(from, dcy);
            points[1] = QPointF(mx, dcy);
            points[2] = QPointF(mx, dcy);
            points[3] = QPointF(to, dcy);
        }
        painter.drawPolyline(points, 4);
    }
}
