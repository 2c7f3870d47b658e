/*
 * Passes parent and name on to the base class and adds nothing.
 */
#include "instrument/gainautofunctionsetup.h"

GainAutoFunctionSetup::GainAutoFunctionSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
