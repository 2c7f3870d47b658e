/*
 * Keeps the selected system type and fixes where it is stored: both file methods ignore the path
 * they are given and pass directory to the base class instead.
 */
#include "instrument/displaysystemtypesetup.h"

DisplaySystemTypeSetup::DisplaySystemTypeSetup(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
}

void DisplaySystemTypeSetup::setRqtWx7SelectedSystemType(int value)
{
    // Stored before the signal, so a slot that reads the property back sees the new value; the
    // signal also goes out when nothing changed.
    m_rqtWx7SelectedSystemType = value;
    emit RqtWx7SelectedSystemTypeChanged(value);
}

void DisplaySystemTypeSetup::writeToFile(const QString &)
{
    LocalSerializableClass::writeToFile(directory);
}

void DisplaySystemTypeSetup::readFromFile(const QString &, const QStringList &excluded)
{
    LocalSerializableClass::readFromFile(directory, excluded);
}
