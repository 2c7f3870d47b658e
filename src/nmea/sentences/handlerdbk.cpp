#include "nmea/sentences/handlerdbk.h"

HandlerDbk::HandlerDbk(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("DBK"), true, parent)
{
}
