#pragma once

#include "nmea/nmeamultisentencehandler.h"

#include <QList>

class MsgGsv;

// GSV: the parts of one sequence (keyed "total,number") are gathered until all
// of them are there; the last complete sequence is kept for 40 ticks and is
// what goes out again. A sequence of another length starts afresh.
class HandlerGsv : public NmeaMultiSentenceHandler
{
    Q_OBJECT

public:
    explicit HandlerGsv(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    bool isGroupComplete() override;
    QString getPartKey(NmeaMessage *part) override;
    QString getGroupKey(NmeaMessage *part) override;

    // The satellite values of every part of the last complete sequence, in
    // sequence order (see MsgGsv::satelliteValues).
    QList<QList<int>> satellites();
    MsgGsv *storedPart(const QString &key);

private:
    int m_completedTotal = 0;
};
