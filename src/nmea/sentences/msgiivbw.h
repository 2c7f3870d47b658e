#pragma once

#include "nmea/sentences/msgvbw.h"

// The VBW fields under the fixed address "IIVBW": the talker given is ignored.
class MsgIivbw : public MsgVbw
{
    Q_OBJECT

public:
    explicit MsgIivbw(const QString &talker, QObject *parent = nullptr);
};
