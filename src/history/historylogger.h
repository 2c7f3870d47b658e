#pragma once

#include "history/basichistorypoint.h"
#include "history/historyfileheader.h"

#include <QList>
#include <QObject>
#include <QString>

// The depth history of one channel in memory: a list for recording on (the
// history that views show) and one for recording off, each of at most
// 8640 depth points plus their marks, with long-term batches every 8640 points.
class HistoryLogger : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxDepthPoints = 8640;
    static constexpr int batchSize = 8640;
    static constexpr int recordedCountLimit = 86400;

    HistoryLogger(int channel, bool recordingOn, const QString &filePath, QObject *parent = nullptr);

    void setRecordingOn(bool recordingOn) { m_recordingOn = recordingOn; }
    void setFilePath(const QString &filePath) { m_filePath = filePath; }
    void setOrdinalNumber(int ordinalNumber) { m_header.setOrdinalNumber(quint32(ordinalNumber)); }
    // Replaces the history by the history file and its "_short" twin.
    void readFromFile();

    QList<BasicHistoryPoint> getHistoryPoints() const { return m_historyPoints; }
    int historySize() const { return m_historyPoints.size(); }
    // Callers test historySize() first.
    BasicHistoryPoint lastPoint() const { return m_historyPoints.last(); }
    BasicHistoryPoint lastDepthPoint() const;
    bool isRecordedCountBelowLimit() const { return m_recordedCount < recordedCountLimit; }

    int completeHistoryDelay() const { return m_completeHistoryDelay; }
    void setCompleteHistoryDelay(int milliseconds) { m_completeHistoryDelay = milliseconds; }

signals:
    void newHistoryPointSig(BasicHistoryPoint point);
    void newMarkPointSig(BasicHistoryPoint point);
    void completeHistoryChanged();
    void dataForLongTermReady(QList<BasicHistoryPoint> points);

private slots:
    // Saving the history to files is the peer unit's work; kept as a hook.
    void fileSavingFinished();

public slots:
    void addHistoryData(BasicHistoryPoint point);
    void addMarkData(BasicHistoryPoint point);
    // Kept as a hook, see fileSavingFinished.
    void recordEntireHistoryToFile_forNext10Secs();
    // Once a network time is known, the points taken by the unit's own clock
    // before it take that time of the instant each was taken, and the views
    // rebuild: they keep their place, now in order with the points after them.
    void dateOwnClockPoints();

private:
    void appendPoint(const BasicHistoryPoint &point);
    static bool dateOwnClock(QList<BasicHistoryPoint> &list);
    static void trimList(QList<BasicHistoryPoint> &list, int limit, int &count);
    static QList<BasicHistoryPoint> joinHistories(QList<BasicHistoryPoint> batch, const QList<BasicHistoryPoint> &list);
    void readHistoryFiles();
    static bool readHistoryFile(const QString &path, const QString &errorPrefix, QList<BasicHistoryPoint> &points);
    void countHistoryDepthPoints();
    void clearAll();

    QList<BasicHistoryPoint> m_offPoints;
    QList<BasicHistoryPoint> m_historyPoints;
    QList<BasicHistoryPoint> m_readPoints;
    int m_channel;
    bool m_recordingOn;
    QString m_filePath;
    int m_historyDepthCount = 0;
    int m_offDepthCount = 0;
    int m_recordedCount = 0;
    int m_completeHistoryDelay = 5000;
    QString m_shortFileSuffix = QStringLiteral("_short");
    HistoryFileHeader m_header;
    int m_batchCount = 0;
    // Some point of either list may still carry the unit's own clock.
    bool m_ownClockPointsHeld = false;
};
