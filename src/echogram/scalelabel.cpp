/*
 * Paints a scale label's text with an outline from a picture that is drawn once and reused.
 * figure() is the centre: it returns the label's stored picture while text, font, colour and pixel
 * ratio are unchanged, else takes one from the application-wide QPixmapCache or draws it.
 * paintEvent and inkedRect both place that picture through figureTopLeft, so the area reported
 * matches the pixels painted.
 */
#include "echogram/scalelabel.h"

#include "widgets/customcolordefinitions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyle>
#include <QVariant>

#include <cmath>

namespace {

int drawnFigures = 0;

} // namespace

ScaleLabel::ScaleLabel(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Room for the outline around the text's box.
    setContentsMargins(outlineWidth, outlineWidth, outlineWidth, outlineWidth);
}

QString ScaleLabel::styleSheet(int pointSize)
{
    return QStringLiteral("QLabel{font-size:%1pt;}").arg(pointSize);
}

QColor ScaleLabel::outlineColor()
{
    return QColor(0, 0, 0);
}

int ScaleLabel::figuresDrawn()
{
    return drawnFigures;
}

const ScaleLabel::Figure &ScaleLabel::figure() const
{
    const QString shown = text();
    const QFont shownFont = font();
    const QRgb colour = textColor().rgba();
    const qreal ratio = devicePixelRatioF();
    if (!m_figure.picture.isNull() && m_figure.text == shown && m_figure.colour == colour && m_figure.ratio == ratio
        && m_figure.font == shownFont)
        return m_figure;

    Figure made;
    made.text = shown;
    made.font = shownFont;
    made.colour = colour;
    made.ratio = ratio;
    const QFontMetrics metrics(shownFont);
    made.textSize = QSize(metrics.horizontalAdvance(shown), metrics.height());
    made.ascent = metrics.ascent();
    QPainterPath path;
    path.addText(0, 0, shownFont, shown);
    // Whole pixels around every stroke of the outline, so that the text lies
    // on the same pixel grid as when drawn straight onto the echo.
    const QRect bounds = path.boundingRect().toAlignedRect().adjusted(-outlineWidth - 1, -outlineWidth - 1,
                                                                       outlineWidth + 1, outlineWidth + 1);
    // The path's baseline starts at (0, 0), so its box usually begins at a negative corner; the
    // negated corner moves it into the picture. A corner at (-3, -15) puts the baseline's start at
    // (3, 15).
    made.origin = -bounds.topLeft();
    // The key has to name everything that changes the pixels, since labels share pictures through
    // it.
    const QString key = QStringLiteral("ScaleLabel\x1f%1\x1f%2\x1f%3\x1f%4")
                            .arg(shown, shownFont.key(), QString::number(colour, 16), QString::number(ratio));
    if (!QPixmapCache::find(key, &made.picture)) {
        QPixmap drawn(QSize(int(std::ceil(bounds.width() * ratio)), int(std::ceil(bounds.height() * ratio))));
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(made.origin);
        // The outline under the text, so thin strokes keep all their colour.
        painter.strokePath(path, QPen(outlineColor(), 2 * outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Covers the inner half of the pen, which is 4 wide and centred on the glyph's edge, so 2
        // pixels of outline remain outside.
        painter.fillPath(path, QColor::fromRgba(colour));
        painter.end();
        made.picture = drawn;
        QPixmapCache::insert(key, made.picture);
        ++drawnFigures;
    }
    m_figure = made;
    return m_figure;
}

// Aligns the bare text size within the margins, then steps from the baseline back by the picture's
// origin. With the box's top at 2, an ascent of 12 and an origin at 15, the picture starts at y =
// -1.
QPoint ScaleLabel::figureTopLeft(const Figure &shown) const
{
    const Qt::Alignment placing = QStyle::visualAlignment(layoutDirection(), alignment());
    const QRect box = QStyle::alignedRect(layoutDirection(), placing, shown.textSize, contentsRect());
    return QPoint(box.left(), box.top() + shown.ascent) - shown.origin;
}

QRect ScaleLabel::inkedRect() const
{
    if (text().isEmpty())
        return QRect();
    const Figure &shown = figure();
    // The picture's size counts device pixels; dividing by the ratio gives the label's own units.
    const QSize size = (QSizeF(shown.picture.size()) / shown.ratio).toSize();
    return QRect(figureTopLeft(shown), size) & rect();
}

void ScaleLabel::paintEvent(QPaintEvent *)
{
    if (text().isEmpty())
        return;
    const Figure &shown = figure();
    QPainter painter(this);
    painter.drawPixmap(figureTopLeft(shown), shown.picture);
}

// The palette its "ThemeColor" names: a style sheet's colour would follow a
// palette change only once the label is polished anew.
QColor ScaleLabel::textColor() const
{
    const QString theme = property("ThemeColor").toString();
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        if (CustomColorDefinitions::getColorName(palette) == theme)
            return CustomColorDefinitions::getColor(palette);
    }
    // Reached with an unset or unknown theme name. Outside the loop palette() is the widget's
    // method again, which the loop counter hides.
    return palette().color(foregroundRole());
}
