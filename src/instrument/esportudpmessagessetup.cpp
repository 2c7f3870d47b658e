/*
 * Gives parent and name to the base class, nothing else.
 */
#include "instrument/esportudpmessagessetup.h"

ESPortUDPMessagesSetup::ESPortUDPMessagesSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
