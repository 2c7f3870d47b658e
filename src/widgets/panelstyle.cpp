#include "widgets/panelstyle.h"

#include "widgets/themecolorsingleton.h"

namespace {

// Pressed, a button lights up only faintly, and so does the row picked: a
// finger on it is seen, and a dark bridge stays dark. Opaque, as the list
// would lay a translucent wash over its own light highlight.
QColor washColour(const QColor &colour)
{
    constexpr int alpha = 70;
    return QColor(colour.red() * alpha / 255, colour.green() * alpha / 255, colour.blue() * alpha / 255);
}

// Words of a button that takes no tap: still read apart from black, 3:1 in
// the dimmest palette.
QColor disabledColour(const QColor &colour)
{
    return colour.darker(150);
}

// A frame at rest, and the lines that only part the rows.
QColor restingColour(const QColor &colour)
{
    return colour.darker(200);
}

} // namespace

namespace PanelStyle {

QString rgb(const QColor &colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

QString rgba(const QColor &colour, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

QString panelSheet(const QString &panel, const QColor &colour)
{
    return QStringLiteral("QLabel { color: %1; background-color: transparent; border-color: transparent; }"
                          "QPushButton { color: %1; background-color: black; border: 2px solid %1;"
                          " text-align: center; border-radius: 6px; }"
                          "QPushButton:pressed { background-color: %2; }"
                          "QPushButton:disabled { color: %3; border-color: %3; }"
                          "%5 { background-color: black; border: 5px solid %4; }"
                          "%5[frameColored=\"true\"] { border-color: %1; }")
        .arg(rgb(colour), rgb(washColour(colour)), rgb(disabledColour(colour)), rgb(restingColour(colour)), panel);
}

QString listSheet(const QColor &colour)
{
    return QStringLiteral("QListView { color: %1; background-color: black; border: 1px solid %3;"
                          " padding: 2px; spacing: 2px; }"
                          "QListView::item { color: %1; background-color: black; }"
                          "QListView::item:alternate { background-color: rgb(24, 24, 24); }"
                          "QListView::item:selected { color: %1; background-color: %2; border: 1px solid %1; }"
                          "QScrollBar:vertical { background: black; width: 16px; border: 1px solid %3;"
                          " border-radius: 5px; padding-top: 0px; padding-bottom: 0px; }"
                          "QScrollBar::handle:vertical { background: %3; min-height: 0px; border: 1px solid %1;"
                          " border-radius: 5px; }"
                          "QScrollBar::add-line:vertical { border: 0px; width: 0px; height: 0px;"
                          " subcontrol-position: bottom; subcontrol-origin: margin; }"
                          "QScrollBar::sub-line:vertical { border: 0px; width: 0px; height: 0px;"
                          " subcontrol-position: top; subcontrol-origin: margin; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(rgb(colour), rgb(washColour(colour)), rgb(restingColour(colour)));
}

QString tabSheet(const QColor &colour)
{
    return QStringLiteral("QPushButton { color: %1; background-color: black; border: 2px solid %3;"
                          " border-radius: 7px; }"
                          "QPushButton:checked { background-color: %2; border-color: %1; }")
        .arg(rgb(colour), rgb(washColour(colour)), rgb(restingColour(colour)));
}

void follow(QObject *owner, const std::function<void(const QColor &)> &restyle)
{
    ThemeColorSingleton::follow(owner, restyle);
}

} // namespace PanelStyle
