#pragma once

#include "nmea/nmeahandler.h"

// VTG: course and speed over ground of mode "A", "D" or "P" go into the
// navigation data and are kept for sending on unchanged; other modes change nothing.
class HandlerVtg : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerVtg(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
