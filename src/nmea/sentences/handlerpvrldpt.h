#pragma once

#include "nmea/nmeamultiobjecthandler.h"

// Proprietary DPT: one sentence per depth record of the navigation data when
// asked for its sentences. The unit produces these and takes none in.
class HandlerPvrlDpt : public NmeaMultiObjectHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlDpt(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
