/*
 * Declares the sentence class whose two fields msghdt.cpp sets up.
 */
#pragma once

#include "nmea/nmeamessage.h"

// HDT: true heading.
class MsgHdt : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgHdt(const QString &talker, QObject *parent = nullptr);
};
