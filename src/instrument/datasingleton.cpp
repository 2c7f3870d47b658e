/*
 * Creates the one data selector on first use, with the echo sounder's root as its starting
 * selection, and switches roots by system key.
 */
#include "instrument/datasingleton.h"

#include "instrument/esdataclass.h"

DataSingleton *DataSingleton::getInstance()
{
    // A function-local static is initialised once even when threads call at the same time; the
    // object is not deleted here, so the pointer outlasts static destruction.
    static DataSingleton *const instance = new DataSingleton();
    return instance;
}

DataSingleton::DataSingleton()
    : QObject(nullptr)
    , data(ESDataClass::getInstance())
{
}

void DataSingleton::setDataForSystem(const QString &system)
{
    if (system.contains(QLatin1String("es"), Qt::CaseInsensitive))
        data = ESDataClass::getInstance();
}
