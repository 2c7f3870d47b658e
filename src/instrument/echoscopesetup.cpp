/*
 * Passes parent and name to the base; the thresholds start from their in-class initialisers.
 */
#include "instrument/echoscopesetup.h"

EchoScopeSetup::EchoScopeSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
