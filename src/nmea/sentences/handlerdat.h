#pragma once

#include "nmea/nmeahandler.h"

// DAT: every valid field goes into the runtime value of the same name; an
// empty field leaves that value as it was. Outgoing DAT is filled from the
// same runtime values.
class HandlerDat : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerDat(QObject *parent = nullptr);
};
