#pragma once

#include "nmea/nmeahandler.h"

class ESDiagnosticsSetup;

// TST: a speed sensor's simulation switch; received ones change nothing and
// an outgoing one keeps whatever its fields hold.
class HandlerPvrlTst : public NmeaHandler
{
    Q_OBJECT

public:
    // The settings object is kept for the sensor's use; nothing reads it yet.
    explicit HandlerPvrlTst(ESDiagnosticsSetup *diagnostics, QObject *parent = nullptr);

    ESDiagnosticsSetup *getDiagnosticsSetup() const { return m_diagnostics; }

    void prepareOutgoingMessage(NmeaMessage *message) override;

private:
    ESDiagnosticsSetup *m_diagnostics;
};
