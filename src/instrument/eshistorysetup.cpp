/*
 * Passes parent and name on to the base class and adds nothing else.
 */
#include "instrument/eshistorysetup.h"

ESHistorySetup::ESHistorySetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
