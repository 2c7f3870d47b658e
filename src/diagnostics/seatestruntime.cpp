/*
 * Hands the parent and the name to the base class, nothing more.
 */
#include "diagnostics/seatestruntime.h"

SeaTestRuntime::SeaTestRuntime(QObject *parent, const QString &name)
    : RuntimeSerializableClass(parent, name)
{
}
