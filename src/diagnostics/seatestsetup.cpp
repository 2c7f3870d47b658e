/*
 * Hands the parent and the name to the base class, nothing more.
 */
#include "diagnostics/seatestsetup.h"

SeaTestSetup::SeaTestSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
