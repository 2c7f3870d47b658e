/*
 * Hands parent and name to the base and adds nothing more.
 */
#include "instrument/esportsetup.h"

ESPortSetup::ESPortSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
