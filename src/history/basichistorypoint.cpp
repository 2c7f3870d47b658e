#include "history/basichistorypoint.h"

#include <QIODevice>
#include <QTimeZone>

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

namespace {

// Enough for the date, time, kind and two zone names of far more than the
// longest name in a zone database.
const qint64 DateTimeHeadBytes = 300;
// Kind of a date-time in its stream form that a zone follows.
const qint8 ZoneKind = 3;

// The status reading a date-time from these first bytes of it would leave,
// before any zone is looked up.
QDataStream::Status zoneNamesStatus(const QByteArray &head, const QDataStream &original)
{
    QDataStream stream(head);
    stream.setVersion(original.version());
    stream.setByteOrder(original.byteOrder());
    qint64 day = 0;
    quint32 msecs = 0;
    qint8 kind = 0;
    stream >> day >> msecs >> kind;
    if (stream.status() != QDataStream::Ok || kind != ZoneKind)
        return stream.status();
    QString name;
    stream >> name;
    // A zone of its own offset carries the name it was made from as well.
    if (stream.status() == QDataStream::Ok && name == QLatin1String("OffsetFromUtc"))
        stream >> name;
    if (stream.status() != QDataStream::Ok)
        return head.size() < DateTimeHeadBytes ? QDataStream::ReadPastEnd : QDataStream::ReadCorruptData;
    return QTimeZone::isTimeZoneIdAvailable(name.toUtf8()) ? QDataStream::Ok : QDataStream::ReadCorruptData;
}

} // namespace

QDataStream &BasicHistoryPoint::readDateTime(QDataStream &stream, QDateTime &dateTime)
{
    // The stream goes on reading after an error, so the zone is checked even then.
    if (stream.device()
        && zoneNamesStatus(stream.device()->peek(DateTimeHeadBytes), stream) == QDataStream::ReadCorruptData) {
        dateTime = QDateTime();
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    return stream >> dateTime;
}

QDataStream &operator<<(QDataStream &stream, const BasicHistoryPoint &point)
{
    return stream << point.dateTime.toUTC() << point.utcOffset << point.intervalCount << point.depths << point.mark
                  << point.navigation << point.speeds;
}

QDataStream &operator>>(QDataStream &stream, BasicHistoryPoint &point)
{
    point = BasicHistoryPoint();
    BasicHistoryPoint::readDateTime(stream, point.dateTime);
    // A writer may give its times in any zone or offset; they are shown as UTC.
    if (point.dateTime.isValid())
        point.dateTime = point.dateTime.toUTC();
    stream >> point.utcOffset >> point.intervalCount >> point.depths >> point.mark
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
