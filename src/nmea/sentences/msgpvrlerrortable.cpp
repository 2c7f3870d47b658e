/*
 * Sends error ids and counts as one flat, comma-separated list without a field table: the
 * constructor that takes lists fills them, and serialize() joins them, ids first.
 */
#include "nmea/sentences/msgpvrlerrortable.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "ERRORTABLE",
                                           &NmeaMessageRegistration::create<MsgPvrlErrortable>);

// Each entry ends in a comma, an empty one too, so {5, -1} is appended as "5,,".
void appendEntries(const QList<qint32> &entries, QString *text)
{
    for (const qint32 entry : entries) {
        if (entry != -1)
            *text += QString::number(entry);
        *text += QLatin1Char(',');
    }
}

} // namespace

MsgPvrlErrortable::MsgPvrlErrortable(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("ERRORTABLE"), parent)
{
    Q_UNUSED(talker)
}

MsgPvrlErrortable::MsgPvrlErrortable(const QList<qint32> &ids, const QList<qint32> &counts, const QString &talker,
                                     QObject *parent)
    : MsgPvrlErrortable(talker, parent)
{
    errorIds = ids;
    errorCounts = counts;
}

void MsgPvrlErrortable::resetOwnValues()
{
    // With both lists empty, serialize() goes back to the text of the base class.
    errorIds.clear();
    errorCounts.clear();
}

QString MsgPvrlErrortable::serialize()
{
    // A received table keeps its text: the lists are filled only for sending.
    if (errorIds.isEmpty() && errorCounts.isEmpty())
        return NmeaMessage::serialize();
    QString text;
    appendEntries(errorIds, &text);
    appendEntries(errorCounts, &text);
    // Drops the comma after the last entry: ids {5, -1} and counts {2, -1} give "5,,2,". One list
    // at least has entries here, so there is a comma to drop.
    text.chop(1);
    return text;
}
