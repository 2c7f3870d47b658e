/*
 * Forwards parent and name; the switches start from in-class initializers.
 */
#include "instrument/esport2messagessetup.h"

ESPort2MessagesSetup::ESPort2MessagesSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
