/*
 * Forwards parent and name to the base class, nothing more.
 */
#include "instrument/esparameterset.h"

EsParameterSet::EsParameterSet(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
