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

// The instant a point's writer meant, in UTC. A wall time in the writer's
// local zone names no instant without the writer's offset, which the point
// carries beside it; a wall time in a named zone may name two (the hour a
// clock goes back), and that offset tells which.
QDateTime writtenInstant(const QDateTime &read, qint32 utcOffset)
{
    const Qt::TimeSpec spec = read.timeSpec();
    if ((spec == Qt::LocalTime || spec == Qt::TimeZone) && read.date().isValid() && read.time().isValid()
        && utcOffset >= QTimeZone::MinUtcOffsetSecs && utcOffset <= QTimeZone::MaxUtcOffsetSecs) {
        const QDateTime byOffset(read.date(), read.time(), Qt::OffsetFromUTC, utcOffset);
        if (spec == Qt::LocalTime)
            return byOffset.toUTC();
        const QDateTime inZone = byOffset.toTimeZone(read.timeZone());
        if (inZone.date() == read.date() && inZone.time() == read.time())
            return byOffset.toUTC();
    }
    return read.isValid() ? read.toUTC() : read;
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
    stream >> point.utcOffset >> point.intervalCount >> point.depths >> point.mark
        >> point.navigation >> point.speeds;
    // A writer may give its times in any zone or offset; they are shown as UTC.
    point.dateTime = writtenInstant(point.dateTime, point.utcOffset);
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
