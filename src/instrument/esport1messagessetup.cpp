/*
 * Forwards parent and name; the switches start from in-class initializers.
 */
#include "instrument/esport1messagessetup.h"

ESPort1MessagesSetup::ESPort1MessagesSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
