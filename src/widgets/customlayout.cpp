/*
 * Fits a tree of widgets from its design size to the size it really has. Each resize first derives
 * the factors from the base size, then walks the descendants. The first pass that finds some
 * records their design position, size and font; later passes compute from that record, so rounding
 * does not add up. The factors are static: the instance resized last sets them for everyone who
 * reads them.
 */
#include "widgets/customlayout.h"

#include "screens/systemmenuwidgetcontainer.h"
#include "screens/systemsetupwidgetcontainer.h"

#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>

#include <algorithm>

double CustomLayout::s_scaleX = 1.0;
double CustomLayout::s_scaleY = 1.0;
double CustomLayout::s_minScale = 1.0;

namespace {

const QString excludeMarker = QStringLiteral("ExcludeFromCL");
const QString excludeGeometryMarker = QStringLiteral("ExcludeFromCL_G");
const QString runtimePreviewMarker = QStringLiteral("Runtime Setup Screen");
// The runtime preview shows the runtime pages shrunk to this size.
constexpr double previewFactorX = 0.625;
constexpr double previewFactorY = 0.75;
// Ancestors above the parent searched for the preview marker.
constexpr int previewAncestorDepth = 5;

// Level 0 is the parent itself, so with a depth of 5 up to six widgets are looked at. The widget's
// own description does not count.
bool insideRuntimePreview(const QWidget *widget)
{
    const QWidget *ancestor = widget->parentWidget();
    for (int level = 0; ancestor && level <= previewAncestorDepth; ++level) {
        if (ancestor->accessibleDescription() == runtimePreviewMarker)
            return true;
        ancestor = ancestor->parentWidget();
    }
    return false;
}

// The system chooser containers place their tiles themselves.
bool laidOutBySystemContainer(const QWidget *widget)
{
    const QObject *parent = widget->parent();
    if (qobject_cast<const SystemMenuWidgetContainer *>(parent)
        || qobject_cast<const SystemSetupWidgetContainer *>(parent))
        return true;
    // The great-grandparent, if there is one; qobject_cast gives null for null.
    const QObject *third = parent && parent->parent() ? parent->parent()->parent() : nullptr;
    return qobject_cast<const SystemMenuWidgetContainer *>(third) != nullptr;
}

QString number(double value)
{
    // Six significant digits, no trailing zeros and a point in every locale, as a style sheet
    // needs it: 16 * 1.6 gives 25.6.
    return QString::number(value, 'g', 6);
}

} // namespace

CustomLayout::CustomLayout(QWidget *parent, int designWidth, int designHeight)
    : QWidget(parent)
{
    setBaseSize(designWidth, designHeight);
    // No child exists yet, so this collects nothing and the lists stay empty for a later pass.
    rescaleChildren();
}

QString CustomLayout::scrollBarStyleSheet(double scale)
{
    return QStringLiteral("QScrollBar:vertical {background:rgb(186, 186, 186); width:") + number(16 * scale)
        + QStringLiteral("px; border:") + number(scale)
        + QStringLiteral("px solid rgb(140, 140, 140); border-radius:") + number(5 * scale)
        + QStringLiteral("px;} QScrollBar::handle:vertical {background: rgb(84, 84, 84); min-height: 0px; border:")
        + number(scale) + QStringLiteral("px solid rgb(121, 121, 121); border-radius:") + number(5 * scale)
        + QStringLiteral("px;}");
}

void CustomLayout::enableKineticScrolling(QAbstractScrollArea *area)
{
    if (!area)
        return;
    QWidget *viewport = area->viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport);
    // This is a copy: the changes below count only once it is set back on the scroller.
    QScrollerProperties properties = scroller->scrollerProperties();
    const QVariant alwaysOff = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, alwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, alwaysOff);
    scroller->setScrollerProperties(properties);
}

void CustomLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    calculateScaleFactors();
    rescaleChildren();
}

// A window of 1280 x 720 for a design of 800 x 480 gives 1.6 and 1.5, and 1.5 as the smaller.
// Without a positive design size the former factors stay, which also avoids a division by zero.
void CustomLayout::calculateScaleFactors()
{
    const QSize design = baseSize();
    if (design.width() <= 0 || design.height() <= 0)
        return;
    s_scaleX = double(width()) / double(design.width());
    s_scaleY = double(height()) / double(design.height());
    s_minScale = std::min(s_scaleX, s_scaleY);
}

void CustomLayout::styleScrollArea(QWidget *widget, const QString &scrollBarSheet) const
{
    auto *area = qobject_cast<QScrollArea *>(widget);
    if (!area)
        return;
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(scrollBarSheet);
    QWidget *content = area->widget();
    // Content shorter than the area is widened to it and keeps its height; taller content, which
    // has to scroll, keeps its size.
    if (content && content->height() < area->height())
        content->resize(area->width(), content->height());
}

void CustomLayout::collectChildren()
{
    const QString scrollBarSheet = scrollBarStyleSheet(s_scaleX);
    // The three lists share one index, so an entry must go into all of them or none.
    m_widgets.clear();
    m_designPositions.clear();
    m_designFontSizes.clear();

    const QList<QWidget *> found = findChildren<QWidget *>();
    for (QWidget *widget : found) {
        // Only the marked widget itself is left out; its descendants are found on their own and
        // judged by their own descriptions.
        if (widget->accessibleDescription() == excludeMarker)
            continue;
        m_widgets.append(widget);
        widget->setFocusPolicy(Qt::NoFocus);
        // From here on the base size holds the design size, which rescaleChildren() multiplies.
        widget->setBaseSize(widget->size());
        m_designPositions.append(widget->pos());
        m_designFontSizes.append(int(QFontInfo(widget->font()).pointSizeF()));
        styleScrollArea(widget, scrollBarSheet);
        if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(widget))
            enableKineticScrolling(scrollArea);
    }
}

void CustomLayout::rescaleChildren()
{
    // Collecting happens once. A widget created after that is not in the lists and is not scaled
    // here.
    if (m_designPositions.isEmpty())
        collectChildren();
    const QString scrollBarSheet = scrollBarStyleSheet(s_scaleX);

    for (int i = 0; i < m_widgets.size(); ++i) {
        QWidget *widget = m_widgets.at(i);
        if (!widget)
            continue;
        const bool preview = insideRuntimePreview(widget);
        const double fx = preview ? previewFactorX : 1.0;
        const double fy = preview ? previewFactorY : 1.0;

        // Tiles of the system containers keep font and geometry, but scroll areas among them still
        // get the scaled sheet below.
        if (!laidOutBySystemContainer(widget)) {
            QFont font = widget->font();
            // 4 / 3 turns points into pixels at 96 dpi: 12 points at a factor of 1.5 give 24
            // pixels. Qt takes no pixel size below 1. The smaller factor keeps text from
            // outgrowing the tighter direction.
            font.setPixelSize(std::max(1, int(m_designFontSizes.at(i) * s_minScale * fx * 4 / 3)));
            widget->setFont(font);

            if (widget->accessibleDescription() != excludeGeometryMarker) {
                const QPoint design = m_designPositions.at(i);
                const QSize base = widget->baseSize();
                // At a horizontal factor of 1.6 a design width of 200 becomes 320, and 200 inside
                // the preview.
                widget->setGeometry(int(design.x() * s_scaleX * fx), int(design.y() * s_scaleY * fy),
                                    int(base.width() * s_scaleX * fx), int(base.height() * s_scaleY * fy));
            }
            widget->setFocusPolicy(Qt::NoFocus);
        }
        styleScrollArea(widget, scrollBarSheet);
    }
}
