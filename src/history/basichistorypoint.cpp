#include "history/basichistorypoint.h"

#include <QIODevice>

#include <algorithm>

BasicHistoryPoint::BasicHistoryPoint()
    : BasicHistoryPoint(QDateTime(), 0, DepthProperties(), MarkProperties(), NavigationProperties(),
                        SpeedProperties(), SignalProperties())
{
}

BasicHistoryPoint::BasicHistoryPoint(const QDateTime &dateTime, int intervalCount, const DepthProperties &depths,
                                     const MarkProperties &mark, const NavigationProperties &navigation,
                                     const SpeedProperties &speeds, const SignalProperties &signal)
    : dateTime(dateTime),
      secondDateTime(dateTime),
      utcOffset(dateTime.isValid() ? dateTime.offsetFromUtc() : 0),
      intervalCount(intervalCount),
      depths(depths),
      mark(mark),
      navigation(navigation),
      speeds(speeds),
      signal(signal)
{
}

QDataStream &operator<<(QDataStream &stream, const BasicHistoryPoint &point)
{
    return stream << point.dateTime.toUTC() << point.utcOffset << point.intervalCount << point.depths << point.mark
                  << point.navigation << point.speeds;
}

QDataStream &operator>>(QDataStream &stream, BasicHistoryPoint &point)
{
    point = BasicHistoryPoint();
    stream >> point.dateTime >> point.utcOffset >> point.intervalCount >> point.depths >> point.mark
        >> point.navigation >> point.speeds;
    point.secondDateTime = point.dateTime;
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const QList<BasicHistoryPoint> &points)
{
    stream << quint32(points.size());
    for (const BasicHistoryPoint &point : points)
        stream << point;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QList<BasicHistoryPoint> &points)
{
    points.clear();
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return stream;

    // The count comes from a file and may be damaged.
    if (QIODevice *device = stream.device())
        points.reserve(int(std::min<qint64>(count, device->bytesAvailable() / BasicHistoryPoint::minimumStreamSize)));

    for (quint32 i = 0; i < count; ++i) {
        BasicHistoryPoint point;
        stream >> point;
        if (stream.status() != QDataStream::Ok)
            break;
        points.append(point);
        if (stream.atEnd())
            break;
    }
    return stream;
}
