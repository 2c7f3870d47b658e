/*
 * Passes parent and name on; the accessors are inline in the header.
 */
#include "diagnostics/seatestresults.h"

SeaTestResults::SeaTestResults(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
