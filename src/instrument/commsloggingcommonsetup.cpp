/*
 * Hands parent and name to the base; the device starts from its member initialiser.
 */
#include "instrument/commsloggingcommonsetup.h"

CommsLoggingCommonSetup::CommsLoggingCommonSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
