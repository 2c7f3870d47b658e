#include "history/eshistorypoint.h"

ESHistoryPoint::ESHistoryPoint(QObject *parent)
    : HistorySerializableClass(parent),
      m_timestamp(new HistoryDatetimePoint(this))
{
}
