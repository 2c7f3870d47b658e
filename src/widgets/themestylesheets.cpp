#include "widgets/themestylesheets.h"

#include "widgets/customcolordefinitions.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace {

struct RuleLists
{
    QStringList color;
    QStringList background;
    QStringList border;
    QStringList gridline;
    // Label of a checked widget on a theme fill, one per palette.
    QStringList checkedLabel;
};

// Every palette is a bright colour: black stands out from each of them by
// far more than 3:1, where the palette's own colour would vanish.
const QLatin1String checkedLabelColour("rgb(0, 0, 0)");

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
        lists.checkedLabel.append(QStringLiteral("[ThemeColor=\"") + CustomColorDefinitions::getColorName(i)
                                  + QStringLiteral("\"]:checked{color:") + checkedLabelColour + QStringLiteral(";}"));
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
        // A checked tab is filled with the theme colour, which the window's
        // own theme rule also gives its label. A selector that names a
        // sub-control or a state cannot take a further state.
        if (property == QLatin1String("background-color") && !selector.contains(QLatin1Char(':'))) {
            for (const QString &rule : ruleLists().checkedLabel)
                appended += selector + rule;
        }
    }
    text += appended;

    if (changed)
        *changed = rewritten;
    return rewritten ? text : styleSheet;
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
        widget->setStyleSheet(sheet);
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

} // namespace ThemeStyleSheets
