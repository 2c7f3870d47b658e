/*
 * Hands the parent and the name to the base class, nothing more.
 */
#include "diagnostics/seatestzoneselectionsetup.h"

SeaTestZoneSelectionSetup::SeaTestZoneSelectionSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
