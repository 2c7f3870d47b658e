/*
 * Fills an alert table record by field position; each size check lets a short line keep the
 * remaining defaults.
 */
#include "alerts/alerttableline.h"

#include "alerts/alertvocabulary.h"

AlertTableLine AlertTableLine::fromFields(const QStringList &fields)
{
    AlertTableLine line;
    const int count = fields.size();
    if (count > 0)
        line.name = fields.at(0);
    if (count > 1)
        line.text = fields.at(1);
    if (count > 2)
        line.alertIdentifier = fields.at(2).toInt();
    if (count > 3)
        line.priority = AlertVocabulary::priorityNumber(fields.at(3));
    if (count > 4)
        line.category = AlertVocabulary::categoryNumber(fields.at(4));
    if (count > 5)
        line.escalationKind = AlertVocabulary::escalationKindNumber(fields.at(5));
    // Field 6 is not read. Only the exact text true gives true; an empty field gives false, while
    // a missing one keeps the default.
    if (count > 7)
        line.rectifyNeedsAck = fields.at(7) == QLatin1String("true");
    if (count > 8)
        line.escalationTimeSeconds = fields.at(8).toInt();
    return line;
}

AlertTableLine AlertTableLine::fromLine(const QString &line)
{
    // Empty parts must stay, or later fields would move up: in a,,5 the 5 is still field 2.
    return fromFields(line.split(QLatin1Char(','), Qt::KeepEmptyParts));
}
