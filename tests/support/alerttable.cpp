/*
 * Reads the AlertsDescriptor class info from the ES_Alerts meta-object and splits it at newlines,
 * keeping empty lines.
 */
#include "support/alerttable.h"

#include "instrument/es_alerts.h"

#include <QMetaClassInfo>

QStringList alertTableLines()
{
    const QMetaObject &meta = ES_Alerts::staticMetaObject;
    const int index = meta.indexOfClassInfo("AlertsDescriptor");
    return QString::fromLatin1(meta.classInfo(index).value()).split(QLatin1Char('\n'));
}
