#include "nmea/nmeahandlerregistration.h"

NmeaHandlerRegistration::NmeaHandlerRegistration(Table table, const char *formatter, HandlerCreator creator)
{
    creators(table).insert(QString::fromLatin1(formatter), creator);
}

HandlerCreator NmeaHandlerRegistration::creator(Table table, const QString &formatter)
{
    return creators(table).value(formatter, nullptr);
}

QHash<QString, HandlerCreator> &NmeaHandlerRegistration::creators(Table table)
{
    // Made on first use, so registrations in any order of static initialisation find them.
    static auto *standard = new QHash<QString, HandlerCreator>();
    static auto *proprietary = new QHash<QString, HandlerCreator>();
    return table == Proprietary ? *proprietary : *standard;
}
