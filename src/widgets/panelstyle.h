#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QObject;

// The look of a panel that stands over the page (a value chooser, a menu,
// the system options, a notice): drawn as the page is, in the palette's
// colour on black, so that dimmed with the page for the night it is no
// brighter than the page, and its words read in every palette.
namespace PanelStyle {

QString rgb(const QColor &colour);
QString rgba(const QColor &colour, int alpha);

// The panel, named by its selector, with its words and buttons; its frame
// lights up in the palette's colour while "frameColored" is set, as a touch
// beside the panel does.
QString panelSheet(const QString &panel, const QColor &colour);
// A list of choices: rows on black, every other one a shade lighter, the
// row picked washed with the palette's colour and framed in it.
QString listSheet(const QColor &colour);
// A page tab of a panel: washed while checked.
QString tabSheet(const QColor &colour);

// Styles the owner's parts in the palette's colour now, and again on every
// change of the palette while the owner lives.
void follow(QObject *owner, const std::function<void(const QColor &)> &restyle);

} // namespace PanelStyle
