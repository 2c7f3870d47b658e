#pragma once

#include "nmea/nmeahandler.h"

#include <QPointer>

class CU_R550_Setup;

// EPV: a command ("C") addressed to the unit's own SFI for property 2 (the
// standby mode) is passed to the central object through the signal hub and
// answered with the same fields and status "R" on the port it came in on.
// Anything else is logged and dropped without an answer.
class HandlerEpv : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerEpv(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

    void sendReply(NmeaMessage *command);
    // A NAK for the command, through the NAK handler of the registry, on the
    // command's arrival port. The command handling does not use it.
    void sendNak(int reason_code, const QString &descriptive_text, NmeaMessage *command);

    // The display setup holding the unit's SFI; the data root's when none is set.
    void setDisplaySetup(CU_R550_Setup *displaySetup);

private:
    CU_R550_Setup *displaySetup();

    QPointer<CU_R550_Setup> m_displaySetup;
};
