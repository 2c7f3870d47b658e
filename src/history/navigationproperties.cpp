/*
 * Streams the four values in one fixed order, which reader and writer must share because no field
 * is tagged.
 */
#include "history/navigationproperties.h"

QDataStream &operator<<(QDataStream &stream, const NavigationProperties &value)
{
    return stream << value.latitude << value.longitude << value.heading << value.rateOfTurn;
}

QDataStream &operator>>(QDataStream &stream, NavigationProperties &value)
{
    return stream >> value.latitude >> value.longitude >> value.heading >> value.rateOfTurn;
}
