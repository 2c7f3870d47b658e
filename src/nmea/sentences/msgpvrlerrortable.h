#pragma once

#include "nmea/nmeamessage.h"

#include <QList>

// ERRORTABLE: a table of error codes followed by their counts, as many of each
// as the table holds; the receiver splits the fields in half. A -1 in either
// list goes out as an empty field. Proprietary: the talker is always "PVRL".
class MsgPvrlErrortable : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlErrortable(const QString &talker = QString(), QObject *parent = nullptr);
    MsgPvrlErrortable(const QList<qint32> &errorIds, const QList<qint32> &errorCounts,
                      const QString &talker = QString(), QObject *parent = nullptr);

    QString serialize() override;

    QList<qint32> errorIds;
    QList<qint32> errorCounts;

protected:
    void resetOwnValues() override;
};
