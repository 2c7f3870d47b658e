#pragma once

#include "nmea/nmeahandler.h"

class ESOptionsSetup;

// SNF: a speed sensor's identity; received ones change nothing.
class HandlerPvrlSnf : public NmeaHandler
{
    Q_OBJECT

public:
    // The settings object is kept for the sensor's use; nothing reads it yet.
    explicit HandlerPvrlSnf(ESOptionsSetup *options, QObject *parent = nullptr);

    ESOptionsSetup *getOptionsSetup() const { return m_options; }

    void handleReceivedMessage(NmeaMessage *received) override;

private:
    ESOptionsSetup *m_options;
};
