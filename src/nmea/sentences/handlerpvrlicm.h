#pragma once

#include "nmea/nmeahandler.h"

// ICM carries numbered commands; the one known is version 0, command 98: wake
// up. The mode is sent to the peer unit every time, changed or not.
class HandlerPvrlIcm : public NmeaHandler
{
    Q_OBJECT

public:
    static constexpr int WakeUpCommand = 98;

    explicit HandlerPvrlIcm(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
