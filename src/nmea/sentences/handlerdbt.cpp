#include "nmea/sentences/handlerdbt.h"

HandlerDbt::HandlerDbt(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("DBT"), true, parent)
{
}
