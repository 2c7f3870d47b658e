#pragma once

#include "history/depthproperties.h"
#include "history/markproperties.h"
#include "history/navigationproperties.h"
#include "history/signalproperties.h"
#include "history/speedproperties.h"

#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMetaType>

// One sample of the depth history, a plain value type.
class BasicHistoryPoint
{
public:
    // Smallest stream form of a sample (no mark text, UTC time).
    static constexpr int minimumStreamSize = 113;

    BasicHistoryPoint();
    // Reads a date-time of a history file. A named zone outside the system's
    // list is not read but leaves the stream damaged: the library would open
    // that name as a path under the zone database, whatever it holds.
    static QDataStream &readDateTime(QDataStream &stream, QDateTime &dateTime);
    // secondDateTime is the sample's time too: the marks overlay places the
    // sample on its time axis by it.
    BasicHistoryPoint(const QDateTime &dateTime, int intervalCount, const DepthProperties &depths,
                      const MarkProperties &mark, const NavigationProperties &navigation,
                      const SpeedProperties &speeds, const SignalProperties &signal);

    QDateTime dateTime;
    QDateTime secondDateTime;
    // Seconds east of UTC of dateTime.
    qint32 utcOffset = 0;
    // 10-second logging intervals since the previous sample of a joined history.
    qint32 intervalCount = 0;
    DepthProperties depths;
    MarkProperties mark;
    NavigationProperties navigation;
    SpeedProperties speeds;
    SignalProperties signal;
    // Taken before any network time was known in this run: dateTime is the
    // unit's own clock, and this instant of the clock no step moves dates the
    // sample again once that time comes. -1 otherwise. Never streamed.
    qint64 ownClockMs = -1;
};

Q_DECLARE_METATYPE(BasicHistoryPoint)

// The stream form carries time, offset, interval count, depths, mark text,
// navigation and speeds; signal values are not streamed.
QDataStream &operator<<(QDataStream &stream, const BasicHistoryPoint &point);
QDataStream &operator>>(QDataStream &stream, BasicHistoryPoint &point);

// A count, then the samples. Reading drops a sample that the data end inside
// and never reserves more than the remaining bytes can hold.
QDataStream &operator<<(QDataStream &stream, const QList<BasicHistoryPoint> &points);
QDataStream &operator>>(QDataStream &stream, QList<BasicHistoryPoint> &points);
