/*
 * Paints one system tile and reports a click on it. A release inside the tile only emits a signal
 * with the tile itself; the owning container decides what becomes selected and calls setSelected,
 * which repaints. The picture is looked up at each paint from the name, state and selection.
 */
#include "screens/systemsetupwidget.h"

#include "screens/systemsetupwidgetcontainer.h"
#include "widgets/customlayout.h"

#include <QMouseEvent>
#include <QPainter>

SystemSetupWidget::SystemSetupWidget(QWidget *parent, int width, int height, const QString &type_text,
                                     const QString &name, const QString &id_text, const QString &address_text,
                                     ConnectionState state)
    : QWidget(parent)
    , m_typeText(type_text)
    , m_name(name)
    , m_idText(id_text)
    , m_addressText(address_text)
    , m_state(state)
{
    resize(width, height);
    setBaseSize(width, height);
}

// Takes the texts and the state but not the size, selection or signal connections, so the new
// owner must set a parent, size the tile and connect it. The accessible name is set here because
// the chooser sends it with systemSelected.
SystemSetupWidget::SystemSetupWidget(const SystemSetupWidget &other)
    : QWidget(nullptr)
    , m_typeText(other.m_typeText)
    , m_name(other.m_name)
    , m_idText(other.m_idText)
    , m_addressText(other.m_addressText)
    , m_state(other.m_state)
{
    setAccessibleName(m_name);
}

void SystemSetupWidget::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QString SystemSetupWidget::stateText(ConnectionState state)
{
    switch (state) {
    case Paired:
        return QStringLiteral("Paired");
    case Repeater:
        return QStringLiteral("Repeater");
    case Disconnected:
        break;
    }
    return QStringLiteral("Disconnected");
}

QPixmap SystemSetupWidget::tilePixmap() const
{
    // An unselected tile uses the same picture in every state. "ES SYS 1" selected while Paired
    // gives ":/Resources/ES SYS 1_selected_Paired.png", and unselected ":/Resources/ES SYS
    // 1_not_selected_Disconnected.png".
    const QString suffix = m_selected ? QStringLiteral("_selected_") + stateText(m_state)
                                      : QStringLiteral("_not_selected_Disconnected");
    return QPixmap(QStringLiteral(":/Resources/") + m_name + suffix + QStringLiteral(".png"));
}

void SystemSetupWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press taken back (a drag that scrolls the tiles) is lifted far off.
    if (rect().contains(event->pos()))
        emit signalSystemSelected(this);
}

void SystemSetupWidget::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), tilePixmap());
    painter.setPen(QPen(QBrush(QColor(200, 200, 200)), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The pen is centred on the widget's edge, so its outer half is clipped away.
    painter.drawRect(0, 0, w, h);

    painter.setPen(Qt::white);
    QFont font = painter.font();
    // At scale 1 this is 17.25 points; the floor of 1 keeps the size above zero, as QFont
    // requires.
    font.setPointSizeF(qMax(1.0, CustomLayout::minScale() * 23 * 3 * 0.25));
    painter.setFont(font);
    painter.drawText(QRect(int(0.1 * w), int(0.7 * h), int(0.8 * w), int(0.3 * h)), Qt::AlignLeft, m_name);

    // Chooser copies show their selection through the picture alone.
    if (m_selected && qobject_cast<SystemSetupWidgetContainer *>(parentWidget())) {
        painter.setPen(QPen(QBrush(Qt::white), 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(0, 0, w, h);
    }
}
