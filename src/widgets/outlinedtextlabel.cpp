/*
 * Paints text with optional italic pieces, outline and plate, through two caches. setText splits
 * the marked text into runs; on a repaint textPath turns the runs into one path, drawLook paints
 * it into a pixmap, and paintEvent copies that pixmap to the widget. The setters just store a
 * value and ask for a repaint, as both caches find out by comparison whether they are stale. The
 * widget's size is measured separately, in setSizingText.
 */
#include "widgets/outlinedtextlabel.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QString italicOpen = QStringLiteral("<i>");
const QString italicClose = QStringLiteral("</i>");

QString withoutMarks(QString text)
{
    text.remove(italicOpen);
    text.remove(italicClose);
    return text;
}
} // namespace

OutlinedTextLabel::OutlinedTextLabel(QWidget *parent) : QWidget(parent), m_textFont(QFont())
{
    setContentsMargins(5, 5, 5, 5);
}

void OutlinedTextLabel::setText(const QString &text)
{
    m_plainText = withoutMarks(text);
    splitItalicRuns(text);
    update();
}

// An unclosed "<i>" runs to the end; a stray "</i>" is dropped.
void OutlinedTextLabel::splitItalicRuns(QString rest)
{
    m_runs.clear();
    // Each pass takes at least one character off the front, so the loop ends. "Vel <i>max</i> 3"
    // becomes "Vel ", italic "max" and " 3"; for the middle piece e is 6, so 3 characters are kept
    // and 10 removed.
    while (!rest.isEmpty()) {
        const int a = rest.indexOf(italicOpen);
        const int e = rest.indexOf(italicClose);
        Run run;
        if (a == 0) {
            run.italic = true;
            if (e < 0) {
                run.text = rest.mid(italicOpen.size());
                rest.clear();
            } else {
                run.text = rest.mid(italicOpen.size(), e - italicOpen.size());
                rest.remove(0, e + italicClose.size());
            }
        } else {
            const int end = a < 0 ? rest.size() : a;
            run.text = rest.left(end);
            rest.remove(0, end);
        }
        // A piece can still hold marks: "<i>a<i>b</i>" leaves "a<i>b", which becomes "ab". Pieces
        // left empty make no run.
        run.text = withoutMarks(run.text);
        if (!run.text.isEmpty())
            m_runs.append(run);
    }
}

void OutlinedTextLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void OutlinedTextLabel::setOutlineColor(const QColor &color)
{
    m_outlineColor = color;
    update();
}

void OutlinedTextLabel::setOutlineWidth(int width)
{
    m_outlineWidth = width;
    update();
}

// An invalid colour means no plate.
void OutlinedTextLabel::setExtraColor(const QColor &color)
{
    m_extraColor = color;
    update();
}

// Does not measure again: call setSizingText afterwards, with an empty text if the sizing text
// stays the same, or the size remains that of the old font.
void OutlinedTextLabel::setTextFont(const QFont &font)
{
    m_textFont = font;
    update();
}

void OutlinedTextLabel::setSizingText(const QString &text)
{
    if (!text.isEmpty())
        m_sizingText = text;
    const QMargins margins = contentsMargins();
    QPainterPath path;
    // The box is measured in italic whatever the runs are. The flag is cleared afterwards, and
    // textPath sets it for each run itself.
    m_textFont.setItalic(true);
    path.addText(QPointF(margins.left(), height() - margins.bottom()), m_textFont, m_sizingText);
    m_textFont.setItalic(false);
    const QRectF box = path.controlPointRect();
    const int w = qRound(box.width());
    const int h = qRound(box.height());
    // The new box is stored before adjustSize, which asks sizeHint for it. An unchanged box sends
    // no signal, so listeners are not made to lay out again for nothing.
    if (w != m_sizingWidth || h != m_sizingHeight) {
        m_sizingWidth = w;
        m_sizingHeight = h;
        adjustSize();
        emit sizeAdjusted();
    }
    update();
}

QSize OutlinedTextLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(m_sizingWidth + margins.left() + margins.right(), m_sizingHeight + margins.top() + margins.bottom());
}

const QPainterPath &OutlinedTextLabel::textPath()
{
    const QMargins margins = contentsMargins();
    // The baseline sits on the bottom margin: at height 30 with margin 5, y is 25. A new height
    // therefore rebuilds the path, a new width does not.
    const QPointF origin(margins.left(), height() - margins.bottom());
    QString text;
    // The key holds style and borders as well as letters, so the same text with other italic
    // pieces does not match the cached path.
    for (const Run &run : qAsConst(m_runs)) {
        text += run.italic ? QLatin1Char('i') : QLatin1Char('n');
        text += run.text;
        text += QChar(0x1f);
    }
    if (m_pathBuilt && text == m_pathText && m_textFont == m_pathFont && origin == m_pathOrigin)
        return m_path;

    QPainterPath path;
    qreal x = origin.x();
    QFont font = m_textFont;
    for (const Run &run : qAsConst(m_runs)) {
        font.setItalic(run.italic);
        path.addText(QPointF(x, origin.y()), font, run.text);
        const QRectF box = path.controlPointRect();
        // The next run starts at the right edge of the outlines so far, cut to a whole pixel: 5 +
        // 42.7 gives 47.
        x = static_cast<int>(box.left() + box.width());
    }
    m_path = path;
    ++m_pathGeneration;
    m_pathText = text;
    m_pathFont = m_textFont;
    m_pathOrigin = origin;
    m_pathBuilt = true;
    return m_path;
}

// The echo beneath changes with every column and repaints the label each
// time: plate, outline and text are drawn into a picture once and only that
// picture is put on the echo, until the label's text or look changes.
void OutlinedTextLabel::paintEvent(QPaintEvent *)
{
    const QPainterPath &path = textPath();
    // Colours not yet set paint in the palette's text colour, without a plate.
    const QColor textColor = m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
    // Validity has its own flags because a valid, fully transparent black also has the value 0.
    const Look look{m_pathGeneration, textColor.rgba(),  m_outlineColor.isValid() ? m_outlineColor.rgba() : 0,
                    m_outlineColor.isValid(),     m_outlineWidth,      m_extraColor.isValid() ? m_extraColor.rgba() : 0,
                    m_extraColor.isValid(),        size(),             devicePixelRatioF()};
    if (m_picture.isNull() || !(look == m_pictureLook)) {
        // Sized in device pixels, 180 by 60 for a 90 by 30 label at ratio 2; the ratio set next
        // lets drawLook work in label coordinates.
        QPixmap picture(size() * look.ratio);
        picture.setDevicePixelRatio(look.ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        drawLook(painter, path, textColor);
        painter.end();
        m_picture = picture;
        m_pictureLook = look;
        ++m_picturesDrawn;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

// Whatever drawLook comes to depend on must be added to Look and compared here, or an outdated
// picture stays on screen.
bool OutlinedTextLabel::Look::operator==(const Look &other) const
{
    return pathGeneration == other.pathGeneration && text == other.text && outline == other.outline
        && outlined == other.outlined && outlineWidth == other.outlineWidth && extra == other.extra
        && plated == other.plated && size == other.size && ratio == other.ratio;
}

void OutlinedTextLabel::drawLook(QPainter &painter, const QPainterPath &path, const QColor &textColor) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const bool outlined = m_outlineWidth > 0 && m_outlineColor.isValid();

    const QRectF box = path.controlPointRect();
    const int l = qRound(box.left());
    const int t = qRound(box.top());
    const int w = qRound(box.width());
    const int h = qRound(box.height());
    if (m_extraColor.isValid()) {
        QPainterPath plate;
        // The plate reaches 6 beyond the text on each side: a 100 by 16 box gets 112 by 28, with
        // corner radius 100 / 8 = 12 in whole numbers.
        plate.addRoundedRect(QRectF(l - 6, t - 6, w + 12, h + 12), w / 8, w / 8, Qt::AbsoluteSize);
        painter.fillPath(plate, m_extraColor);
    }
    if (outlined) {
        // The outline lies outside the letters, the width on every side:
        // thin italic strokes keep all their colour, and whatever shows
        // through the plate never touches them.
        painter.strokePath(path, QPen(m_outlineColor, 2 * m_outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Must follow the stroke: at width 2 the pen is 4 wide, and the fill covers its inner
        // half.
        painter.fillPath(path, textColor);
        return;
    }
    // Without an outline the pen has the text's own colour, so m_outlineWidth thickens the letters
    // instead.
    painter.setBrush(QBrush(textColor, Qt::SolidPattern));
    painter.setPen(QPen(QBrush(textColor), m_outlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(path);
}
