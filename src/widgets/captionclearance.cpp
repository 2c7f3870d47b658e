#include "widgets/captionclearance.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Pixels between the end of a caption's text and its button's frame.
constexpr int gap = 1;

// A button laid on the right part of a caption, within its height, and drawn
// over it: the row pattern of the setup pages. A button as wide or as high as
// the label is a press area over it (a runtime button's halves), no row.
bool liesOnCaption(const QLabel *caption, const QPushButton *button)
{
    if (button->parentWidget() != caption->parentWidget())
        return false;
    const QRect text = caption->geometry();
    const QRect face = button->geometry();
    if (face.height() >= text.height() || face.top() < text.top() || face.bottom() > text.bottom())
        return false;
    if (face.left() <= text.left() + text.width() / 3 || face.left() > text.right())
        return false;
    const QObjectList &siblings = caption->parentWidget()->children();
    return siblings.indexOf(const_cast<QPushButton *>(button)) > siblings.indexOf(const_cast<QLabel *>(caption));
}

} // namespace

CaptionClearance::CaptionClearance(QObject *parent)
    : QObject(parent)
{
}

CaptionClearance *CaptionClearance::keep(QWidget *root)
{
    auto *clearance = new CaptionClearance(root);
    const QList<QPushButton *> buttons = root->findChildren<QPushButton *>();
    for (QLabel *caption : root->findChildren<QLabel *>()) {
        QPushButton *nearest = nullptr;
        for (QPushButton *button : buttons) {
            if (liesOnCaption(caption, button) && (!nearest || button->x() < nearest->x()))
                nearest = button;
        }
        if (!nearest)
            continue;
        const Row row{caption, nearest};
        clearance->m_rows.append(row);
        caption->setWordWrap(true);
        caption->installEventFilter(clearance);
        nearest->installEventFilter(clearance);
        clear(row);
    }
    return clearance;
}

void CaptionClearance::clear(const Row &row)
{
    if (!row.caption || !row.button)
        return;
    QMargins margins = row.caption->contentsMargins();
    const int right = row.button->isHidden() ? 0 : row.caption->geometry().right() - row.button->x() + 1 + gap;
    if (margins.right() == qMax(0, right))
        return;
    margins.setRight(qMax(0, right));
    row.caption->setContentsMargins(margins);
}

bool CaptionClearance::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        for (const Row &row : qAsConst(m_rows)) {
            if (row.caption == watched || row.button == watched)
                clear(row);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
