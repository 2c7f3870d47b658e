/*
 * Forwards parent and name to the base without further setup.
 */
#include "instrument/esportssetup.h"

ESPortsSetup::ESPortsSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
