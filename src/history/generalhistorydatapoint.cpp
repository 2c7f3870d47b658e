/*
 * Hands the parent on; the header's initialisers set the fields.
 */
#include "history/generalhistorydatapoint.h"

GeneralHistoryDataPoint::GeneralHistoryDataPoint(QObject *parent)
    : HistorySerializableClass(parent)
{
}
