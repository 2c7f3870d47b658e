#pragma once

#include "nmea/nmeamultisentencehandler.h"

class MsgGst;

// GST: the newest statistics of each talker are kept for 10 ticks and go out
// again together; the RMS of the last one received is in the navigation data.
class HandlerGst : public NmeaMultiSentenceHandler
{
    Q_OBJECT

public:
    explicit HandlerGst(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    QString getPartKey(NmeaMessage *part) override;

    MsgGst *storedPart(const QString &key);
};
