/*
 * Contains just the constructor, which forwards parent and name.
 */
#include "instrument/esauxsetup.h"

ESAUXSetup::ESAUXSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
