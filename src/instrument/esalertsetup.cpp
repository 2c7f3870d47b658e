/*
 * Passes parent and name to the base; the settings start from their in-class initialisers.
 */
#include "instrument/esalertsetup.h"

ESAlertSetup::ESAlertSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
