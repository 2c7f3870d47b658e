/*
 * Hands parent and name to the base; the switches start from their member initialisers.
 */
#include "instrument/commserrorloggingsetup.h"

CommsErrorLoggingSetup::CommsErrorLoggingSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
