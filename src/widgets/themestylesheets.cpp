#include "widgets/themestylesheets.h"

#include "widgets/customcolordefinitions.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace {

struct RuleLists
{
    QStringList color;
    QStringList background;
    QStringList border;
    QStringList gridline;
    // Label of a tab, checked and unchecked, per palette.
    QStringList tabLabel;
};

// A tab is filled with the palette colour when checked and with light grey
// when not. Every palette is a bright colour: black stands out from both by
// far more than 3:1, where the palette's own colour would vanish on either.
const QLatin1String tabLabelColour("rgb(0, 0, 0)");

RuleLists buildRuleLists()
{
    RuleLists lists;
    for (int i = 0; i < CustomColorDefinitions::paletteCount; ++i) {
        const QString selector = QStringLiteral("[ThemeColor=\"") + CustomColorDefinitions::getColorName(i)
            + QStringLiteral("\"]{");
        const QString value = CustomColorDefinitions::getColorRgbString(i) + QStringLiteral(";}");
        lists.color.append(selector + QStringLiteral("color:") + value);
        lists.background.append(selector + QStringLiteral("background-color:") + value);
        lists.border.append(selector + QStringLiteral("border-color:") + value);
        lists.gridline.append(selector + QStringLiteral("gridline-color:") + value);
        // Both states are named so that the label outranks the form's hover
        // rule, which would turn it white on the light grey.
        for (const char *state : {":checked", ":!checked"}) {
            lists.tabLabel.append(QStringLiteral("[ThemeColor=\"") + CustomColorDefinitions::getColorName(i)
                                  + QStringLiteral("\"]") + QLatin1String(state) + QStringLiteral("{color:")
                                  + tabLabelColour + QStringLiteral(";}"));
        }
    }
    return lists;
}

const RuleLists &ruleLists()
{
    static const RuleLists lists = buildRuleLists();
    return lists;
}

const QRegularExpression &selectorMarker()
{
    static const QRegularExpression expression(QStringLiteral("/\\*selector=([^(=)]+)=s\\*/"));
    return expression;
}

const QRegularExpression &themeMarker()
{
    static const QRegularExpression expression(QStringLiteral("/\\*theme1:([^\\*]+)\\*/"));
    return expression;
}

const QStringList *rulesFor(const QString &property)
{
    const RuleLists &lists = ruleLists();
    if (property == QLatin1String("color"))
        return &lists.color;
    if (property == QLatin1String("border-color"))
        return &lists.border;
    if (property == QLatin1String("background-color"))
        return &lists.background;
    if (property == QLatin1String("gridline-color"))
        return &lists.gridline;
    return nullptr;
}

} // namespace

namespace ThemeStyleSheets {

QString expandMarkers(const QString &styleSheet, bool *changed)
{
    QString text = styleSheet;
    bool rewritten = false;

    if (text.contains(QLatin1String("WindowsHover"))) {
        text.replace(QLatin1String("WindowsHover"), QLatin1String("hover"));
        rewritten = true;
    }

    QStringList selectors;
    QRegularExpressionMatchIterator selectorMatches = selectorMarker().globalMatch(text);
    while (selectorMatches.hasNext())
        selectors.append(selectorMatches.next().captured(1));
    text.remove(selectorMarker());

    QStringList properties;
    QRegularExpressionMatchIterator themeMatches = themeMarker().globalMatch(text);
    while (themeMatches.hasNext())
        properties.append(themeMatches.next().captured(1));
    text.remove(themeMarker());

    QString appended;
    for (const QString &property : qAsConst(properties)) {
        rewritten = true;
        // A theme marker without its selector adds nothing.
        if (selectors.isEmpty())
            continue;
        const QString selector = selectors.takeFirst();
        if (const QStringList *rules = rulesFor(property)) {
            for (const QString &rule : *rules)
                appended += selector + rule;
        }
        // A theme fill marks a tab, whose label the window's own theme rule
        // would colour like the fill. A selector that names a sub-control or
        // a state cannot take a further state.
        if (property == QLatin1String("background-color") && !selector.contains(QLatin1Char(':'))) {
            for (const QString &rule : ruleLists().tabLabel)
                appended += selector + rule;
        }
    }
    text += appended;

    if (changed)
        *changed = rewritten;
    return rewritten ? text : styleSheet;
}

void markPanelWords(QWidget *panel)
{
    panel->setStyleSheet(panel->styleSheet()
                         + QStringLiteral("\n/*selector=QLabel=s*//*theme1:color*/"
                                          "\n/*selector=QPushButton:enabled=s*//*theme1:color*/"
                                          "\n/*selector=QPushButton:pressed=s*//*theme1:border-color*/"));
}

void generate(QWidget *root)
{
    if (!root)
        return;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        bool changed = false;
        const QString sheet = expandMarkers(widget->styleSheet(), &changed);
        if (!changed)
            continue;
        // A sheet replaced on a widget not yet polished leaves the style
        // with the text it read before, for the widget and all below it; on
        // a polished one, the style reads it anew and polishes them all again.
        widget->ensurePolished();
        widget->setStyleSheet(sheet);
    }
}

} // namespace ThemeStyleSheets
