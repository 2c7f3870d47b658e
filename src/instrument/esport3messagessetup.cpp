/*
 * Forwards parent and name; the switches start from in-class initializers.
 */
#include "instrument/esport3messagessetup.h"

ESPort3MessagesSetup::ESPort3MessagesSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
