/*
 * Hands the parent and the name to the base class, nothing more.
 */
#include "diagnostics/seateststatus.h"

SeaTestStatus::SeaTestStatus(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
