/*
 * Hands the parent and name on to the settings base class.
 */
#include "instrument/estransducerautofunctionssetup.h"

ESTransducerAutoFunctionsSetup::ESTransducerAutoFunctionsSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
