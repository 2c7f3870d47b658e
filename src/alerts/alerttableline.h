#pragma once

#include <QString>
#include <QStringList>

// One line of the alert table, read field by field: the fields a line leaves
// out take their defaults, unknown vocabulary names keep the out-of-range
// number, and non-numeric numbers read as 0.
struct AlertTableLine
{
    QString name;
    QString text;
    int alertIdentifier = 0;
    int priority = 1;
    int category = 1;
    int escalationKind = 1;
    bool rectifyNeedsAck = true;
    int escalationTimeSeconds = 60;

    static AlertTableLine fromFields(const QStringList &fields);
    static AlertTableLine fromLine(const QString &line);
};
