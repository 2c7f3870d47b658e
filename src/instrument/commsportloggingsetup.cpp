/*
 * Hands parent and name to the base; the port switches start from their member initialisers.
 */
#include "instrument/commsportloggingsetup.h"

CommsPortLoggingSetup::CommsPortLoggingSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
