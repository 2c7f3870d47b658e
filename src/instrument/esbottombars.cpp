/*
 * Contains just the constructor, which forwards parent and name.
 */
#include "instrument/esbottombars.h"

ESBottomBars::ESBottomBars(QObject *parent, const QString &name)
    : RuntimeSerializableClass(parent, name)
{
}
