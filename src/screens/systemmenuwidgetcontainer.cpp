/*
 * Shows private copies of the shared system tiles, with a gray connector from the display tile to
 * the current copy. Every show or resize discards the copies and builds new ones in the order of
 * the shared list, so an index here names the same system there; the selection comes back as an
 * index from BaseScreen. Tile pointers handed out are therefore good only until the next refresh.
 * Clicks leave as signals and change no selection here; that happens when the select methods are
 * called.
 */
#include "screens/systemmenuwidgetcontainer.h"

#include "screens/basescreen.h"
#include "screens/systemsetupwidgetcontainer.h"
#include "widgets/customlayout.h"
#include "widgets/displaybutton.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

SystemMenuWidgetContainer::SystemMenuWidgetContainer(QWidget *parent)
    : QWidget(parent)
{
    createChildren();
}

SystemMenuWidgetContainer::~SystemMenuWidgetContainer()
{
    // Copies of Disconnected systems have no parent, so Qt's child cleanup would not reach them.
    // The other copies detach from their parents as they die here, so nothing is deleted twice.
    qDeleteAll(m_tiles);
}

void SystemMenuWidgetContainer::createChildren()
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    // The inner widget must keep the size layoutTiles gives it, because that size sets the scroll
    // range.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidget(new QWidget);
    CustomLayout::enableKineticScrolling(m_scrollArea);

    m_pairedLabel = new QLabel(QStringLiteral("Paired:"), this);
    m_repeatersLabel = new QLabel(QStringLiteral("Repeaters:"), this);
    // The zero size is a placeholder until placeLabelsAndDisplay sets the real one.
    m_displayTile = new DisplayButton(this, QSize(0, 0));
    connect(m_displayTile, &DisplayButton::clicked, this, &SystemMenuWidgetContainer::slotDisplaySelected);
}

// Rebuilding on each show picks up systems that were added, removed or changed state while the
// page was hidden.
void SystemMenuWidgetContainer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void SystemMenuWidgetContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// The order matters: layoutTiles reads the rebuilt tile list and the label sizes and positions set
// just before it.
void SystemMenuWidgetContainer::refresh()
{
    rebuildTiles();
    placeLabelsAndDisplay();
    layoutTiles();
}

void SystemMenuWidgetContainer::clearTiles()
{
    m_current = nullptr;
    // A copy may be refreshed away while its own release is being handled.
    for (SystemSetupWidget *tile : qAsConst(m_tiles)) {
        // deleteLater acts only once control is back in the event loop. Until then the old copy
        // must neither send clicks for a list it has left nor stay visible over its replacement.
        tile->disconnect(this);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
}

void SystemMenuWidgetContainer::appendTile(SystemSetupWidget *tile)
{
    m_tiles.append(tile);
    connect(tile, &SystemSetupWidget::signalSystemSelected, this, &SystemMenuWidgetContainer::slotSystemSelected);
}

void SystemMenuWidgetContainer::rebuildTiles()
{
    // A value that cannot be read as a number gives 0, which selects the first tile.
    const int index = BaseScreen::getSelectedSystemIndex().toInt();
    clearTiles();
    const QVector<SystemSetupWidget *> systems = SystemSetupWidgetContainer::getSystemWidgets();
    for (const SystemSetupWidget *system : systems) {
        // Paired copies sit directly on the chooser and Repeater copies on the scrolled widget.
        // Disconnected ones stay parentless and hidden but still go into the list, so that the
        // indices keep matching the shared list.
        auto *copy = new SystemSetupWidget(*system);
        if (copy->getConnectionState() == Paired)
            copy->setParent(this);
        else if (copy->getConnectionState() == Repeater)
            copy->setParent(m_scrollArea->widget());
        appendTile(copy);
    }
    // With an index out of range there is no current tile, and paintEvent then draws no connector.
    if (index >= 0 && index < m_tiles.size()) {
        m_current = m_tiles.at(index);
        m_current->setSelected(true);
    }
    m_displayTile->setSelected(false);
}

void SystemMenuWidgetContainer::placeLabelsAndDisplay()
{
    const int w = width();
    const int h = height();
    const QSize labelSize(int(0.35 * w), int(0.1 * h));
    m_pairedLabel->resize(labelSize);
    m_pairedLabel->move(0, 0);
    m_repeatersLabel->resize(labelSize);
    m_repeatersLabel->move(int(0.6 * w), 0);

    m_displayTile->resize(int(0.35 * w), int(0.25 * h));
    m_displayTile->move(0, int(0.5 * h));

    QFont font = m_pairedLabel->font();
    // At scale 1 this gives 15 points. The floor of 1 matters at tiny scales, where the product
    // truncates to 0, a size QFont does not accept.
    font.setPointSize(qMax(1, int(CustomLayout::minScale() * 20 * 3 * 0.25)));
    for (QLabel *label : {m_pairedLabel, m_repeatersLabel}) {
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft);
        label->setStyleSheet(QStringLiteral("color : gray"));
    }
}

void SystemMenuWidgetContainer::layoutTiles()
{
    const int w = width();
    const int h = height();
    const double sY = CustomLayout::scaleY();
    m_scrollArea->move(m_repeatersLabel->x() - 30, int(3 * sY + m_repeatersLabel->height()));
    m_scrollArea->resize(int(0.42 * w), int(0.78 * h));

    // Tile height plus a gap of one percent. At a height of 400 the pitch is 100 + 4 = 104, so
    // three repeaters need 312 pixels, just the height of the scroll area, and a fourth makes it
    // scroll.
    const double pitch = int(0.25 * h) + 0.01 * h;
    int repeaters = 0;
    for (const SystemSetupWidget *tile : qAsConst(m_tiles)) {
        if (tile->getConnectionState() == Repeater)
            ++repeaters;
    }
    m_scrollArea->widget()->resize(int(0.35 * w), int(pitch * repeaters));

    int k = 0;
    for (SystemSetupWidget *tile : qAsConst(m_tiles)) {
        tile->resize(int(0.35 * w), int(0.25 * h));
        if (tile->getConnectionState() == Paired) {
            // setParent hides a widget, so each placed copy has to be shown explicitly.
            tile->move(0, int(3 * sY + m_pairedLabel->height()));
            tile->show();
        } else if (tile->getConnectionState() == Repeater) {
            // k counts repeaters only, not list positions, so paired or disconnected systems leave
            // no gaps in the column.
            tile->move(0, int(pitch * k));
            tile->show();
            ++k;
        }
    }
}

void SystemMenuWidgetContainer::paintEvent(QPaintEvent *)
{
    // A Disconnected copy is never shown, so nothing to connect to.
    if (!m_current || m_current->getConnectionState() == Disconnected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::gray), 8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    const QRect b = m_displayTile->geometry();
    // A paired tile's geometry is already in chooser coordinates, a repeater's is relative to the
    // scrolled widget. Adding both offsets converts it: a tile at y 208, scrolled by -104 in an
    // area at y 51, is at 155.
    QRect t = m_current->geometry();
    if (m_current->getConnectionState() == Repeater)
        t.translate(m_scrollArea->widget()->pos() + m_scrollArea->pos());
    // The edge is x plus width because QRect::right() is one pixel less.
    const int bx2 = b.x() + b.width();
    const int by1 = b.y();
    const int bcx = qRound(b.x() + b.width() / 2.0);
    const int bcy = qRound(b.y() + b.height() / 2.0);
    const int tx1 = t.x();
    const int ty2 = t.y() + t.height();
    const int tcx = qRound(t.x() + t.width() / 2.0);
    const int tcy = qRound(t.y() + t.height() / 2.0);

    QPoint points[4];
    // The paired tile is reached from the top of the display, a repeater from its right side. Both
    // paths bend halfway across the gap.
    if (m_current->getConnectionState() == Paired) {
        const int my = (by1 + ty2) / 2;
        points[0] = QPoint(bcx, by1);
        points[1] = QPoint(bcx, my);
        points[2] = QPoint(tcx, my);
        points[3] = QPoint(tcx, ty2);
    } else {
        const int mx = (bx2 + tx1) / 2;
        points[0] = QPoint(bx2, bcy);
        points[1] = QPoint(mx, bcy);
        points[2] = QPoint(mx, tcy);
        points[3] = QPoint(tx1, tcy);
    }
    const int areaTop = m_scrollArea->y();
    const int areaBottom = m_scrollArea->y() + m_scrollArea->height();
    // A repeater scrolled out of view must not pull the line out of the area. The bend stops at
    // the area's edge and a short diagonal points onwards: with the top at 50 and the tile centre
    // at 20, the line bends at y 50 and ends 10 to the right at y 40.
    if (areaTop > points[3].y()) {
        points[2].setY(areaTop);
        points[3] = QPoint(points[2].x() + 10, areaTop - 10);
    } else if (areaBottom < points[3].y()) {
        points[2].setY(areaBottom);
        points[3] = QPoint(points[2].x() + 10, areaBottom + 10);
    }
    painter.drawPolyline(points, 4);

    // A moved end asks for one more paint. That paint finds the same end and asks for none, so the
    // repainting stops.
    if (points[3] != m_lineEnd) {
        m_lineEnd = points[3];
        update();
    } else {
        m_lineEnd = points[3];
    }
}

void SystemMenuWidgetContainer::slotSystemSelected(SystemSetupWidget *system)
{
    const int index = m_tiles.indexOf(system);
    if (index < 0)
        return;
    // The accessible name is the system's name, set by the tile's copy constructor.
    emit systemSelected(system->accessibleName(), index);
}

void SystemMenuWidgetContainer::slotDisplaySelected()
{
    emit displaySelected();
}

void SystemMenuWidgetContainer::selectSystemByIndex(int index)
{
    m_displayTile->setSelected(false);
    if (m_current)
        m_current->setSelected(false);
    m_current = nullptr;
    // An index out of range, such as -1, just clears the selection.
    if (index >= 0 && index < m_tiles.size()) {
        m_current = m_tiles.at(index);
        m_current->setSelected(true);
    }
    update();
}

void SystemMenuWidgetContainer::reselectPreviousSystem()
{
    if (m_current)
        m_current->setSelected(true);
    m_displayTile->setSelected(false);
    update();
}

void SystemMenuWidgetContainer::selectDisplayTile()
{
    // m_current is kept, so the connector stays and reselectPreviousSystem can restore the tile.
    if (m_current)
        m_current->setSelected(false);
    m_displayTile->setSelected(true);
    update();
}

int SystemMenuWidgetContainer::getSelectedSystemIndex() const
{
    // The exception is a plain string literal, so a handler has to catch const char *.
    const int index = m_tiles.indexOf(m_current);
    if (!m_current || index < 0)
        throw "No system selected!";
    return index;
}

SystemSetupWidget *SystemMenuWidgetContainer::getSystemAt(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles.at(index) : nullptr;
}

void SystemMenuWidgetContainer::addSystem(const QString &type_text, const QString &name, const QString &id_text,
                                          const QString &address_text, ConnectionState state)
{
    appendTile(new SystemSetupWidget(this, -1, -1, type_text, name, id_text, address_text, state));
    refresh();
}

void SystemMenuWidgetContainer::removeSystem(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    // Taken out of the list before the delete, so that clearTiles, run by refresh, never touches a
    // dead tile.
    SystemSetupWidget *tile = m_tiles.takeAt(index);
    if (tile == m_current) {
        m_current = m_tiles.isEmpty() ? nullptr : m_tiles.first();
        if (m_current)
            m_current->setSelected(true);
    }
    delete tile;
    refresh();
}
