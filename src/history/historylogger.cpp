/*
 * Holds the depth points and marks of one channel in memory and can load them from its history
 * files. New points go to m_historyPoints or, while recording is off, to m_offPoints, and after
 * each batchSize depth points the held ones are emitted with dataForLongTermReady. readFromFile
 * replaces all held points with those of the main file and the short file. Points that carry only
 * a monotonic time are dated by dateOwnClockPoints once ApplicationClock can give UTC, which each
 * added point or mark tries first.
 */
#include "history/historylogger.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

#include <algorithm>

HistoryLogger::HistoryLogger(int channel, bool recordingOn, const QString &filePath, QObject *parent)
    : QObject(parent),
      m_channel(channel),
      m_recordingOn(recordingOn),
      m_filePath(filePath),
      m_header(channel, 0)
{
    // Queued connections, as between threads, can carry these types as signal arguments only once
    // they are registered.
    qRegisterMetaType<BasicHistoryPoint>("BasicHistoryPoint");
    qRegisterMetaType<QList<BasicHistoryPoint>>("QList<BasicHistoryPoint>");
}

void HistoryLogger::fileSavingFinished()
{
}

void HistoryLogger::recordEntireHistoryToFile_forNext10Secs()
{
}

void HistoryLogger::appendPoint(const BasicHistoryPoint &point)
{
    if (point.ownClockMs >= 0)
        m_ownClockPointsHeld = true;
    if (m_recordingOn)
        m_historyPoints.append(point);
    else
        m_offPoints.append(point);
}

// count holds depth points only, so marks at the front are dropped without lowering it. With limit
// 3, count 4 and a mark before the oldest depth point, both go and count becomes 3.
void HistoryLogger::trimList(QList<BasicHistoryPoint> &list, int limit, int &count)
{
    while (count > limit && !list.isEmpty()) {
        if (!list.takeFirst().mark.isMark)
            --count;
    }
}

void HistoryLogger::addHistoryData(BasicHistoryPoint point)
{
    // Runs before the new point is appended, so a point that arrives with a monotonic time is
    // dated by a later call at the earliest.
    dateOwnClockPoints();
    // A point per ten received columns: a sender's pace, so limited.
    RateLimitedLog::instance()->report(QStringLiteral("CU addHistoryData"), QStringLiteral("the echo store"),
                                       QStringLiteral("CU addHistoryData"));
    if (m_recordingOn) {
        // Stops at recordedCountLimit instead of growing on.
        if (m_recordedCount <= recordedCountLimit - 1)
            ++m_recordedCount;
        // The new point is counted before it is appended, so trimList makes room for it and the
        // list ends with at most maxDepthPoints depth points.
        ++m_historyDepthCount;
        trimList(m_historyPoints, maxDepthPoints, m_historyDepthCount);
    } else {
        ++m_offDepthCount;
        trimList(m_offPoints, maxDepthPoints, m_offDepthCount);
    }
    appendPoint(point);

    if (++m_batchCount >= batchSize) {
        if (m_recordingOn) {
            qDebug() << "CU *****************emit dataForLongTermReady, rec=ON";
            emit dataForLongTermReady(m_historyPoints);
        } else {
            // The recorded points are passed by value, so the join changes a copy and both held
            // lists stay apart.
            const QList<BasicHistoryPoint> batch = joinHistories(m_historyPoints, m_offPoints);
            qDebug() << "CU *****************emit dataForLongTermReady, rec=OFF";
            emit dataForLongTermReady(batch);
        }
        m_batchCount = 0;
    }

    if (m_recordingOn)
        emit newHistoryPointSig(point);
}

void HistoryLogger::addMarkData(BasicHistoryPoint point)
{
    dateOwnClockPoints();
    appendPoint(point);
    if (m_recordingOn)
        emit newMarkPointSig(point);
}

QList<BasicHistoryPoint> HistoryLogger::joinHistories(QList<BasicHistoryPoint> batch,
                                                      const QList<BasicHistoryPoint> &list)
{
    if (batch.isEmpty())
        return list;
    if (list.isEmpty())
        return batch;
    // The first point of the second list gets a new distance to its new predecessor, in whole tens
    // of seconds: a gap of 45 s gives 4. The returns above ensure that both points exist.
    const QDateTime formerLast = batch.last().dateTime;
    const int joint = batch.size();
    batch.append(list);
    const qint64 seconds = formerLast.secsTo(batch.at(joint).dateTime);
    batch[joint].intervalCount = qint32(seconds / 10);
    return batch;
}

bool HistoryLogger::dateOwnClock(QList<BasicHistoryPoint> &list)
{
    bool dated = false;
    for (int i = 0; i < list.size(); ++i) {
        // A negative ownClockMs marks a point that needs no dating; setting it to -1 below keeps a
        // second run from dating it again.
        if (list.at(i).ownClockMs < 0)
            continue;
        BasicHistoryPoint &point = list[i];
        point.dateTime = ApplicationClock::utcAtMonotonic(point.ownClockMs);
        point.secondDateTime = point.dateTime;
        point.utcOffset = 0;
        point.ownClockMs = -1;
        dated = true;
    }
    return dated;
}

void HistoryLogger::dateOwnClockPoints()
{
    // Whether monotonic time 0 converts to a valid UTC tells if the clock can date points yet;
    // until then the flag stays set and a later call tries again.
    if (!m_ownClockPointsHeld || !ApplicationClock::utcAtMonotonic(0).isValid())
        return;
    m_ownClockPointsHeld = false;
    dateOwnClock(m_offPoints);
    // Dates changed in m_offPoints alone are not announced, as the signal is sent for recorded
    // points.
    if (dateOwnClock(m_historyPoints))
        emit completeHistoryChanged();
}

// Looks at recorded points only, newest first. Without a depth point among them it returns a
// default one with the current record time, so the caller gets a point in any case.
BasicHistoryPoint HistoryLogger::lastDepthPoint() const
{
    for (auto it = m_historyPoints.crbegin(); it != m_historyPoints.crend(); ++it) {
        if (!it->mark.isMark)
            return *it;
    }
    return BasicHistoryPoint(ApplicationClock::recordUtc(), 0, DepthProperties(), MarkProperties(),
                             NavigationProperties(), SpeedProperties(), SignalProperties());
}

// m_batchCount and m_recordedCount are not reset here and run on.
void HistoryLogger::clearAll()
{
    m_offPoints.clear();
    m_historyPoints.clear();
    m_readPoints.clear();
    m_historyDepthCount = 0;
    m_offDepthCount = 0;
    m_ownClockPointsHeld = false;
}

// Needed whenever the list is replaced as a whole: addHistoryData only counts up from this number,
// and a wrong one would make trimList cut too early or too late.
void HistoryLogger::countHistoryDepthPoints()
{
    m_historyDepthCount = int(std::count_if(m_historyPoints.cbegin(), m_historyPoints.cend(),
                                            [](const BasicHistoryPoint &p) { return !p.mark.isMark; }));
}

namespace {

// A file is read after every download, which the junction box starts as
// often as it announces one: these lines are limited per kind and file.
void logRead(const QString &kind, const QString &path, const QString &line)
{
    RateLimitedLog::instance()->report(kind, path, line);
}

} // namespace

// Points held from before are lost, those taken while recording was off included. The signal
// follows from a timer, when the list and its count are already complete, and is not sent if this
// object is gone by then.
void HistoryLogger::readFromFile()
{
    logRead(QStringLiteral("READ FROM FILE"), m_filePath, QStringLiteral("READ FROM FILE"));
    clearAll();
    readHistoryFiles();
    m_historyPoints = m_readPoints;
    m_readPoints.clear();
    countHistoryDepthPoints();
    QTimer::singleShot(m_completeHistoryDelay, this, &HistoryLogger::completeHistoryChanged);
}

// True means that the file exists, not that its samples were taken: a wrong header also returns
// true, with points left empty.
bool HistoryLogger::readHistoryFile(const QString &path, const QString &errorPrefix, QList<BasicHistoryPoint> &points)
{
    points.clear();
    if (!QFile::exists(path))
        return false;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream stream(&file);
    HistoryFileHeader header;
    stream >> header;
    const HistoryHeaderCheck result = header.check();
    if (result != HistoryHeaderCheck::None) {
        logRead(errorPrefix.trimmed(), path, errorPrefix + HistoryFileHeader::checkResultText(result));
        return true;
    }
    // The samples follow the header directly, so this relies on the header read having taken
    // exactly its own fields.
    stream >> points;
    return true;
}

void HistoryLogger::readHistoryFiles()
{
    m_readPoints.clear();
    readHistoryFile(m_filePath, QStringLiteral("History file header error: "), m_readPoints);
    // One line each: the limiter writes a line break as text.
    logRead(QStringLiteral("POINTS FROM FILE"), m_filePath,
            QStringLiteral("****** POINTS FROM FILE: ") + QString::number(m_readPoints.size()));

    QList<BasicHistoryPoint> shortPoints;
    if (readHistoryFile(m_filePath + m_shortFileSuffix, QStringLiteral("Short history file header error: "),
                        shortPoints)) {
        // The short file's points go after those of the main file, with no sorting and no new
        // distance at the joint.
        m_readPoints.append(shortPoints);
        logRead(QStringLiteral("Short file"), m_filePath,
                QStringLiteral("Short file: ") + QString::number(shortPoints.size()) + QStringLiteral(" *****"));
    }
}
