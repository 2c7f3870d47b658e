#include "support/textsweep.h"

#include "widgets/buttontextfit.h"
#include "widgets/outlinedtextlabel.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace TextSweep {

namespace {

QString pathOf(const QWidget *widget, const QWidget *window)
{
    QStringList names;
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        // The long chains of stacks, pages and scroll areas say little.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
            && !qobject_cast<const QStackedWidget *>(w) && !w->objectName().startsWith(QLatin1String("scroll")))
            names.prepend(w->objectName());
    }
    return names.mid(qMax(0, names.size() - 3)).join(QLatin1Char('/'));
}

QString quoted(QString text)
{
    return QLatin1Char('"') + text.replace(QLatin1Char('\n'), QLatin1String("\\n")) + QLatin1Char('"');
}

// A text as a widget shows it: the room it may take and where it lies, both
// in the widget's coordinates. A trailing blank takes no room a crew sees.
struct ShownText
{
    QWidget *widget = nullptr;
    QString text;
    QRect room;
    QRect need;
    // Whether need runs from the letters' top to their bottom, or holds the
    // lines' whole boxes (rich text).
    bool letterRows = true;
    // Whether the room's sides are a frame the crew sees (a button's edge):
    // letters that run up to it read as run into it.
    bool framed = false;
};

// Pixels a text keeps clear of the frame it stands in, on either side.
constexpr int frameClearance = 1;

// Where a plain text's letters lie when laid out in the room: the lines'
// width, and from the top of the first line's letters to the bottom of the
// last line's (a line's box also holds room for accents and descenders its
// letters may not have).
QRect letters(const QFont &font, const QRect &room, int flags, const QString &text)
{
    const QFontMetrics metrics(font);
    const QRect lines = metrics.boundingRect(room, flags, text);
    QStringList laid;
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator));
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        laid << layout.text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    laid.removeAll(QString());
    if (laid.isEmpty())
        return lines;
    const int top = metrics.ascent() + metrics.tightBoundingRect(laid.first()).top();
    const int bottom = metrics.descent() - metrics.tightBoundingRect(laid.last()).bottom() - 1;
    return lines.adjusted(0, qMax(0, top), 0, -qMax(0, bottom));
}

QRect labelRoom(const QLabel *label)
{
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

QRect buttonRoom(const QPushButton *button, const QString &text);
bool paintedAfter(const QWidget *a, const QWidget *b);

// The inside of the frames of the push buttons a label is laid over where
// its text lies (a runtime button's value over its face, or over both its
// halves), in the label's coordinates; null over none.
QRect frameBeneath(const QLabel *label, const QRect &need)
{
    const QWidget *parent = label->parentWidget();
    if (!parent)
        return QRect();
    const QRect text = need.translated(label->pos());
    QRect inside;
    for (QObject *child : parent->children()) {
        auto *button = qobject_cast<QPushButton *>(child);
        if (!button || !button->isVisible() || !paintedAfter(label, button) || !button->geometry().intersects(text))
            continue;
        inside |= buttonRoom(button, button->text()).translated(button->pos() - label->pos());
    }
    return inside;
}

// A label over a button: its text keeps within the button's frame across.
void keepWithinFrameBeneath(ShownText *shown, const QLabel *label)
{
    const QRect frame = frameBeneath(label, shown->need);
    if (frame.isNull())
        return;
    shown->room.setLeft(qMax(shown->room.left(), frame.left()));
    shown->room.setRight(qMin(shown->room.right(), frame.right()));
    shown->framed = true;
}

ShownText labelText(QLabel *label)
{
    const QRect room = labelRoom(label);
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QString text = label->text().trimmed();
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QRect need;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        need = QStyle::alignedRect(label->layoutDirection(), align,
                                   QSize(qCeil(document.idealWidth()), qCeil(document.size().height())), room);
        ShownText shown{label, label->text(), room, need, false};
        keepWithinFrameBeneath(&shown, label);
        return shown;
    }
    const int flags = int(align) | (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
    need = letters(label->font(), room, flags, text);
    ShownText shown{label, label->text(), room, need};
    keepWithinFrameBeneath(&shown, label);
    return shown;
}

QRect buttonRoom(const QPushButton *button, const QString &text)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    if (!button->icon().isNull())
        room.setLeft(room.left() + button->iconSize().width() + 4);
    return room;
}

// In the face the button shows that text in: a text too wide for its
// button may be written smaller.
ShownText buttonText(QPushButton *button, const QString &text)
{
    const QRect room = buttonRoom(button, text);
    return {button, text, room,
            letters(ButtonTextFit::fontFor(button, text), room, Qt::AlignCenter | Qt::TextShowMnemonic,
                    text.trimmed()),
            true, true};
}

// The outlined read-out draws its runs as one path from the lower left of its
// contents.
ShownText outlinedText(OutlinedTextLabel *label)
{
    const QMargins margins = label->contentsMargins();
    QPainterPath path;
    qreal x = margins.left();
    QFont font = label->textFont();
    for (const OutlinedTextLabel::Run &run : label->runs()) {
        font.setItalic(run.italic);
        path.addText(QPointF(x, label->height() - margins.bottom()), font, run.text);
        x = path.controlPointRect().right();
    }
    return {label, label->text(), label->rect(), path.controlPointRect().toAlignedRect()};
}

bool shownText(QWidget *widget, ShownText *found)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().trimmed().isEmpty())
            return false;
        *found = labelText(label);
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        if (button->text().trimmed().isEmpty())
            return false;
        *found = buttonText(button, button->text());
        return true;
    }
    if (auto *outlined = qobject_cast<OutlinedTextLabel *>(widget)) {
        if (outlined->text().trimmed().isEmpty())
            return false;
        *found = outlinedText(outlined);
        return true;
    }
    return false;
}

QString tooSmall(const ShownText &t)
{
    const int clearance = t.framed ? frameClearance : 0;
    if (t.room.adjusted(clearance, 0, -clearance, 0).contains(t.need))
        return QString();
    return pathOf(t.widget, t.widget->window()) + QLatin1Char(' ') + quoted(t.text)
        + QStringLiteral(": needs %1 x %2 px, has %3 x %4")
              .arg(t.need.width())
              .arg(t.need.height())
              .arg(t.room.width())
              .arg(t.room.height());
}

// A tint laid over a text (a default button's wash) leaves it readable; a
// cover changes its pixels outright.
bool alike(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 80 && qAbs(qGreen(a) - qGreen(b)) < 80 && qAbs(qBlue(a) - qBlue(b)) < 80;
}

// The pixels a widget paints over whatever lies beneath it, within a
// rectangle of its own: those that come out the same on two fills.
QImage ownPixels(QWidget *widget, const QRect &rect, QImage *painted)
{
    QImage dark(rect.size(), QImage::Format_RGB32);
    dark.fill(QColor(1, 2, 3));
    widget->render(&dark, QPoint(), QRegion(rect), QWidget::DrawChildren);
    QImage light(rect.size(), QImage::Format_RGB32);
    light.fill(QColor(254, 253, 252));
    widget->render(&light, QPoint(), QRegion(rect), QWidget::DrawChildren);
    QImage mask(rect.size(), QImage::Format_Mono);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x)
            mask.setPixel(x, y, dark.pixel(x, y) == light.pixel(x, y) ? 1 : 0);
    }
    if (painted)
        *painted = dark;
    return mask;
}

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// Where a widget can be seen at all: its rectangle within those of all the
// widgets that hold it.
QRect visibleRect(const QWidget *widget)
{
    QRect rect = inWindow(widget, widget->rect());
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        rect &= inWindow(w, w->rect());
    return rect;
}

// Whether a is painted after b, and so over it where they meet.
bool paintedAfter(const QWidget *a, const QWidget *b)
{
    QList<const QWidget *> aChain;
    for (const QWidget *w = a; w; w = w->parentWidget())
        aChain.prepend(w);
    QList<const QWidget *> bChain;
    for (const QWidget *w = b; w; w = w->parentWidget())
        bChain.prepend(w);
    int i = 0;
    while (i < aChain.size() && i < bChain.size() && aChain.at(i) == bChain.at(i))
        ++i;
    if (i == aChain.size() || i == bChain.size())
        return aChain.size() > bChain.size();
    const QObjectList &siblings = aChain.at(i - 1)->children();
    return siblings.indexOf(const_cast<QWidget *>(aChain.at(i)))
        > siblings.indexOf(const_cast<QWidget *>(bChain.at(i)));
}

// What one widget paints over another's text, in window coordinates.
struct Cover
{
    QWidget *widget;
    QRect rect;
    QImage mask;

    bool paints(const QPoint &at) const
    {
        return rect.contains(at) && mask.pixelIndex(at.x() - rect.left(), at.y() - rect.top());
    }

    // A face, not an edge line drawn across the text (a button's frame): a
    // solid patch of 3 x 3 pixels.
    bool hasFace() const
    {
        for (int y = 0; y + 2 < rect.height(); ++y) {
            for (int x = 0; x + 2 < rect.width(); ++x) {
                bool whole = true;
                for (int dy = 0; whole && dy < 3; ++dy) {
                    for (int dx = 0; whole && dx < 3; ++dx)
                        whole = mask.pixelIndex(x + dx, y + dy);
                }
                if (whole)
                    return true;
            }
        }
        return false;
    }
};

// The widgets painted over the given one within a rectangle of the window,
// the last painted first.
QList<Cover> coversOf(QWidget *widget, const QRect &area)
{
    QWidget *window = widget->window();
    QList<QWidget *> over;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isAncestorOf(widget) || widget->isAncestorOf(w) || w == widget)
            continue;
        if (visibleRect(w).intersects(area) && paintedAfter(w, widget))
            over << w;
    }
    std::sort(over.begin(), over.end(), [](QWidget *a, QWidget *b) { return paintedAfter(a, b); });
    QList<Cover> covers;
    for (QWidget *w : qAsConst(over)) {
        const QRect rect = visibleRect(w) & area;
        covers << Cover{w, rect, ownPixels(w, QRect(w->mapFrom(window, rect.topLeft()), rect.size()), nullptr)};
    }
    return covers;
}

// Whether a point lies outside one of the widgets that hold the widget.
bool clippedAt(const QWidget *widget, const QPoint &at)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (!inWindow(w, w->rect()).contains(at))
            return true;
    }
    return false;
}

// The text's letters as the window shows them: what the widget paints of
// them by itself, compared with the window. A face laid over them hides
// letters; so does the edge of what holds the widget.
QString hidden(const ShownText &t, const QImage &window)
{
    const QFontMetrics metrics = t.widget->fontMetrics();
    // The letters' rows: a frame line along the top of a line's box hides none.
    const int above = t.letterRows ? 0 : qMax(0, metrics.ascent() - metrics.capHeight() - 1);
    const QRect area = t.need.adjusted(-1, above, 1, 0) & t.widget->rect();
    if (area.isEmpty())
        return QString();
    QImage painted;
    const QImage mask = ownPixels(t.widget, area, &painted);
    const QPoint origin = t.widget->mapTo(t.widget->window(), area.topLeft());
    QList<QPoint> lost;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QPoint at = origin + QPoint(x, y);
            if (mask.pixelIndex(x, y) && (!window.rect().contains(at) || !alike(window.pixel(at), painted.pixel(x, y))))
                lost << at;
        }
    }
    if (lost.size() < 3)
        return QString();
    const QList<Cover> covers = coversOf(t.widget, QRect(origin, area.size()).adjusted(-3, -3, 3, 3));
    QVector<int> byCover(covers.size(), 0);
    int clipped = 0;
    for (const QPoint &at : qAsConst(lost)) {
        int i = 0;
        while (i < covers.size() && !covers.at(i).paints(at))
            ++i;
        if (i < covers.size())
            ++byCover[i];
        else if (clippedAt(t.widget, at) || !window.rect().contains(at))
            ++clipped;
    }
    QStringList by;
    for (int i = 0; i < covers.size(); ++i) {
        if (byCover.at(i) >= 3 && covers.at(i).hasFace())
            by << pathOf(covers.at(i).widget, t.widget->window());
    }
    if (clipped >= 3)
        by << QStringLiteral("the edge of what holds it");
    if (by.isEmpty())
        return QString();
    return pathOf(t.widget, t.widget->window()) + QLatin1Char(' ') + quoted(t.text)
        + QStringLiteral(": %1 px of its letters hidden by ").arg(lost.size()) + by.join(QStringLiteral(", "));
}

QScrollArea *scrollAreaOf(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            if (area->widget() && area->widget()->isAncestorOf(widget))
                return area;
        }
    }
    return nullptr;
}

// Whether a widget paints most of a strip of its own rectangle itself.
bool facesStrip(QWidget *widget, const QRect &strip)
{
    const QImage covered = ownPixels(widget, strip, nullptr);
    int painted = 0;
    for (int y = 0; y < covered.height(); ++y) {
        for (int x = 0; x < covered.width(); ++x)
            painted += covered.pixelIndex(x, y);
    }
    return 2 * painted > covered.width() * covered.height();
}

// A widget's rectangle, less the side strips where it lies, see-through,
// over the edge of another (a table reaching a little over the panel beside
// it): a text that runs into such a strip is written over the other's edge.
QRect clearOfWhatLiesBeneath(QWidget *widget)
{
    const QRect own = inWindow(widget, widget->rect());
    // The widgets that hold this one and no other beneath it, each with the
    // strip of the other it would show through.
    QList<QPair<QList<QPointer<QWidget>>, QRect>> strips;
    for (QWidget *w : widget->window()->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isAncestorOf(widget) || widget->isAncestorOf(w) || !paintedAfter(widget, w))
            continue;
        const QRect beneath = visibleRect(w) & own;
        if (beneath.isEmpty() || beneath.top() > own.top() || beneath.bottom() < own.bottom()
            || (beneath.left() > own.left()) == (beneath.right() < own.right()))
            continue;
        QList<QPointer<QWidget>> holders{widget};
        for (QWidget *up = widget->parentWidget(); up && !up->isAncestorOf(w); up = up->parentWidget())
            holders << up;
        strips << qMakePair(holders, beneath);
    }
    QRect clear = widget->rect();
    for (const auto &strip : qAsConst(strips)) {
        const bool hidden = std::any_of(strip.first.cbegin(), strip.first.cend(), [&](const QPointer<QWidget> &holder) {
            return !holder || facesStrip(holder, QRect(holder->mapFrom(holder->window(), strip.second.topLeft()),
                                                       strip.second.size()));
        });
        if (hidden)
            continue;
        const QRect side = strip.second.translated(-own.topLeft());
        if (side.left() > 0)
            clear.setRight(qMin(clear.right(), side.left() - 1));
        else
            clear.setLeft(qMax(clear.left(), side.right() + 1));
    }
    return clear;
}

// Cells and headers of a view: each text within its cell, as the view would
// otherwise elide it, and clear of the edges of what lies beneath it.
QStringList elidedInView(QAbstractItemView *view)
{
    QStringList cuts;
    QAbstractItemModel *model = view->model();
    if (!model)
        return cuts;
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect shown = clearOfWhatLiesBeneath(view->viewport());
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString().trimmed();
            const QRect cell = view->visualRect(index);
            if (text.isEmpty() || !cell.isValid() || cell.bottom() < shown.top() || cell.top() > shown.bottom())
                continue;
            const QVariant fontData = index.data(Qt::FontRole);
            const QFontMetrics metrics(fontData.isValid() ? fontData.value<QFont>() : view->font());
            const QRect need = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
            const int room = qMin(cell.right(), shown.right()) - cell.left() + 1 - 2 * margin;
            if (need.width() > room)
                cuts << pathOf(view, view->window()) + QStringLiteral(" cell %1,%2 ").arg(row).arg(column)
                        + quoted(text) + QStringLiteral(": needs %1 px, has %2").arg(need.width()).arg(room);
        }
    }
    for (QHeaderView *header : view->findChildren<QHeaderView *>()) {
        if (!header->isVisible())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = model->headerData(section, header->orientation()).toString().trimmed();
            if (text.isEmpty())
                continue;
            const QSize need = header->fontMetrics().size(0, text);
            const int room = (header->orientation() == Qt::Horizontal ? header->sectionSize(section)
                                                                      : header->width()) - 2 * margin;
            if (need.width() > room)
                cuts << pathOf(header, header->window()) + QStringLiteral(" header ") + quoted(text)
                        + QStringLiteral(": needs %1 px, has %2").arg(need.width()).arg(room);
        }
    }
    return cuts;
}

} // namespace

bool beyondItsColumn(QWidget *widget)
{
    QScrollArea *area = scrollAreaOf(widget);
    if (!area)
        return false;
    // What the column's contents hold of it, wherever they are scrolled to.
    QRect reach = inWindow(widget, widget->rect());
    for (QWidget *w = widget->parentWidget(); w && w != area->viewport(); w = w->parentWidget())
        reach &= inWindow(w, w->rect());
    return reach.height() < widget->height() / 2;
}

QStringList cuts(QWidget *root, const QString &state, const Unseen &unseen)
{
    QWidget *window = root->window();
    QWidget *within = root == window ? nullptr : root;
    QList<ShownText> loose;
    QMap<QScrollArea *, QList<ShownText>> scrolled;
    QStringList cuts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    if (within)
        widgets.prepend(within);
    for (QWidget *widget : qAsConst(widgets)) {
        if (!widget->isVisible())
            continue;
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            cuts << elidedInView(view);
            continue;
        }
        ShownText found;
        if (!shownText(widget, &found) || beyondItsColumn(widget) || (unseen && unseen(widget)))
            continue;
        cuts << tooSmall(found);
        if (QScrollArea *area = scrollAreaOf(widget))
            scrolled[area] << found;
        else
            loose << found;
    }
    QImage grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const ShownText &t : qAsConst(loose))
        cuts << hidden(t, grab);
    for (auto it = scrolled.begin(); it != scrolled.end(); ++it) {
        QScrollArea *area = it.key();
        QList<ShownText> left = it.value();
        while (!left.isEmpty()) {
            area->ensureWidgetVisible(left.first().widget, 0, 0);
            grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect view = inWindow(area->viewport(), area->viewport()->rect());
            bool checked = false;
            for (int i = left.size() - 1; i >= 0; --i) {
                const QRect text = inWindow(left.at(i).widget, left.at(i).need);
                if (text.top() >= view.top() && text.bottom() <= view.bottom()) {
                    cuts << hidden(left.takeAt(i), grab);
                    checked = true;
                }
            }
            if (!checked) {
                cuts << pathOf(left.first().widget, window) + QLatin1Char(' ') + quoted(left.first().text)
                        + QStringLiteral(": never whole in its scroll area");
                left.removeFirst();
            }
        }
        area->verticalScrollBar()->setValue(0);
    }
    cuts.removeAll(QString());
    for (QString &cut : cuts)
        cut.prepend(state + QStringLiteral(": "));
    return cuts;
}

QString labelCut(QLabel *label)
{
    return tooSmall(labelText(label));
}

QString buttonCut(QPushButton *button, const QString &text)
{
    return tooSmall(buttonText(button, text));
}

int showingThrough(QWidget *panel)
{
    QWidget *window = panel->window();
    const QRect all = inWindow(panel, panel->rect()) & window->rect();
    const QImage mask = ownPixels(panel, QRect(panel->mapFrom(window, all.topLeft()), all.size()), nullptr);
    int through = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            through += mask.pixelIndex(x, y) ? 0 : 1;
    }
    return through;
}

// Each cut on a line of its own: a failure message is cut short itself.
bool noneCut(QStringList cuts)
{
    cuts.removeAll(QString());
    cuts.removeDuplicates();
    for (const QString &cut : qAsConst(cuts))
        qWarning().noquote() << "cut:" << cut;
    return cuts.isEmpty();
}

} // namespace TextSweep
