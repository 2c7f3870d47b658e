#pragma once

#include "nmea/nmeahandler.h"

class ESOptionsSetup;

// CFG: a speed sensor's configuration; received ones change nothing and an
// outgoing one keeps whatever its fields hold.
class HandlerPvrlCfg : public NmeaHandler
{
    Q_OBJECT

public:
    // The settings object is kept for the sensor's use; nothing reads it yet.
    explicit HandlerPvrlCfg(ESOptionsSetup *options, QObject *parent = nullptr);

    ESOptionsSetup *getOptionsSetup() const { return m_options; }

    void prepareOutgoingMessage(NmeaMessage *message) override;

private:
    ESOptionsSetup *m_options;
};
