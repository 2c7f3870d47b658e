#include "nmea/sentences/handlerdbs.h"

HandlerDbs::HandlerDbs(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("DBS"), true, parent)
{
}
