/*
 * Creates one shared instance on first use, starting with the echo sounder's holder, which is also
 * the one holder that selectSystem can choose.
 */
#include "presentation/datainfosingleton.h"

#include "presentation/esdatainfoclass.h"

DataInfoSingleton *DataInfoSingleton::getInstance()
{
    static DataInfoSingleton *const instance = new DataInfoSingleton();
    return instance;
}

DataInfoSingleton::DataInfoSingleton(QObject *parent)
    : QObject(parent)
    , m_dataInfo(ESDataInfoClass::getInstance())
{
}

void DataInfoSingleton::selectSystem(const QString &system_name)
{
    if (system_name.contains(QLatin1String("es"), Qt::CaseInsensitive))
        m_dataInfo = ESDataInfoClass::getInstance();
}
