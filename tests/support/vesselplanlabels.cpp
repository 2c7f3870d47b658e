/*
 * Lists a plan's buttons whose object names end in _1_btn or _2_btn and that carry text, as sorted
 * "name=text" entries, so comparisons don't depend on child order.
 */
#include "support/vesselplanlabels.h"

#include <QPushButton>
#include <QRegularExpression>

QStringList labelledPlanButtons(const QWidget *plan)
{
    QStringList names;
    const auto buttons = plan->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("_[12]_btn$")));
    for (QPushButton *b : buttons) {
        if (!b->text().isEmpty())
            names << b->objectName() + QLatin1Char('=') + b->text();
    }
    names.sort();
    return names;
}
