/*
 * Loads the class-info default first and then the file over it, so a value the file lacks keeps
 * its default; the setter signals even an unchanged value.
 */
#include "net450/networkfiltersetup.h"

#include <QFile>

NetworkFilterSetup::NetworkFilterSetup(QObject *parent)
    : LocalSerializableClass(parent, QStringLiteral("NetworkFilterSetup"))
{
}

void NetworkFilterSetup::load()
{
    setDefaultValuesFromClassInfo(QStringList());
    if (QFile::exists(directory + fileName))
        readFromFile(directory, QStringList());
    else
        saveToFile();
}

void NetworkFilterSetup::setFilterBypassSfi(const QString &value)
{
    m_filterBypassSfi = value;
    emit FilterBypassSfiChanged(value);
}
