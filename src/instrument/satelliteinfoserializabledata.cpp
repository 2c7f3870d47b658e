/*
 * Both setters store before they emit, so a directly connected slot that calls the getter sees the
 * new list or flag.
 */
#include "instrument/satelliteinfoserializabledata.h"

SatelliteInfoSerializableData::SatelliteInfoSerializableData(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

void SatelliteInfoSerializableData::setSatellitePosInfo(const QList<int> &value)
{
    m_satellitePosInfo = value;
    emit SatellitePosInfoChanged(value);
}

void SatelliteInfoSerializableData::setShowFlag(int value)
{
    m_showFlag = value;
    emit ShowFlagChanged(value);
}
