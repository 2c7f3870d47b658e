#pragma once

#include "echogram/heldmarkplate.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <utility>

class BasicHistoryPoint;
class QPaintDevice;
class QPainter;

// Which marks of a view still keep their full label: the newest range mark,
// the newest alert mark and the newest three others. Values are mark indexes.
struct MarkIndexState
{
    int latestRangeMark = -1;
    int latestAlertMark = -1;
    QList<int> recentOtherMarks;
};

// The event marks of one echogram: a vertical line at each mark's place on the
// time axis and, left of it, a box with the mark's time and label. Only the
// newest marks of each group keep their full label; older ones shrink to a
// short code. Not a widget: the owner paints it with its own painter and
// repaints on widgetUpdated.
class MarksWidget : public QObject
{
    Q_OBJECT

public:
    enum MarkClassValue { AlertClass = 0, BasicClass = 1, OtherClass = 2, AllClasses = 3 };
    enum MarkKind { AlarmKind = 0, WarningKind = 1, RebootKind = 2, ManualKind = 3, BasicKind = 4, OtherKind = 5 };

    MarksWidget(int channel, int timeScaleSeconds, const QSize &areaSize, int maxMarks, QObject *parent = nullptr);

    static void classifyMark(const QString &text, int *markClass, int *kind);

    void setLiveMarksEnabled(bool enabled);
    void setTimeScaleAndOffset(int seconds, int offsetSeconds);
    // The marks of a history whose newest point is dated newest, each by its
    // age before that point.
    void setMarksFromHistory(const QDateTime &newest, const QList<BasicHistoryPoint> &points);
    void drawMarks(QPainter *painter);
    void renderToPicture();
    // The plates a picture's last drawing left out: all of a picture whose
    // times say UTC.
    QList<HeldMarkPlate> takeHeldPlates() { return std::exchange(m_heldPlates, {}); }
    // Draws plates left out of a picture where it is drawn, none left of
    // leftmost, where the page ends.
    static void drawHeldPlates(QPainter *painter, const QList<HeldMarkPlate> &plates, int leftmost);
    bool isShown() const { return m_linesVisible || m_labelsVisible; }
    void layoutMarks();

    void setRenderToPicture(bool enabled) { m_pictureMode = enabled; }
    void setPaintDevice(QPaintDevice *device) { m_paintDevice = device; }
    void setWidgetSize(const QSize &size) { m_areaSize = size; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    // A valid colour draws each mark line on a 3 pixel band of it.
    void setLineOutlineColor(const QColor &color) { m_lineOutlineColor = color; }
    void setFontPixelSize(int size) { m_fontPixelSize = size; }
    // Areas of the drawing area that widgets over it hide (the depth scale's
    // figures): a label plate that would meet one stands left of it.
    void setLabelKeepOut(const QList<QRect> &areas);
    QList<QRect> labelKeepOut() const { return m_labelKeepOut; }
    // The lowest row of the area a plate may reach: below it the time
    // scale's hours stand and the bars laid over the echogram's lower edge
    // lie. A new mark whose plate would reach further starts again at the top.
    void setPlateFloor(int y) { m_plateFloor = y; }
    int plateFloor() const { return m_plateFloor; }
    // Times in UTC, each followed by " UTC" where it is drawn.
    void setShowUtcTime(bool utc) { m_showUtc = utc; }
    // Live marks age only by ageLiveMarks, not a second per echo column: a
    // graph drawn by its samples ages them by the time each sample stands
    // for, whatever the ping rate; an echogram scrolls by the columns.
    void setAgedByOwner(bool enabled) { m_agedByOwner = enabled; }
    void ageLiveMarks(int seconds)
    {
        if (m_liveMarks)
            m_pendingAge += seconds;
    }

    int markCount() const { return m_classes.size(); }
    int shownClass() const { return m_shownClass; }
    bool liveMarksEnabled() const { return m_liveMarks; }
    // View 3 is All, 0 to 2 one class each.
    QStringList labelTexts(int view) const;
    QStringList timeTexts(int view) const;
    QList<int> rowPositions(int view) const;
    QList<int> xPositions() const { return m_xPositions; }
    QList<int> ages() const { return m_ages; }
    QList<int> kinds() const { return m_kinds; }
    QList<int> classes() const { return m_classes; }

signals:
    void widgetUpdated();

public slots:
    void updateMarkIndexes(int channel_no, bool update_all_indexes);
    void updateMarkIndexes(int channel_no);
    void addLabelAtTime(int channel_no, QString text, QDateTime date_time, bool use_time_for_position = false,
                        int is_last_from_file = 0, QDateTime date_time_of_newest_point = QDateTime(),
                        QDateTime drawing_date_time = QDateTime());
    void changeMarkVisibility(int v);
    void changeShownMarkType(int v);
    void setTimeScaleInSeconds(int seconds);

private:
    struct View
    {
        QStringList timeTexts;
        QStringList labelTexts;
        MarkIndexState state;
        QList<int> rowPositions;
    };

    // Writes every time text anew from its mark's time when the display
    // clock's zone has changed since they were written; true when it did.
    bool followDisplayZone();
    // Marks stamped by the unit's own clock take the junction box's time of
    // their instant once it is known; true when some did.
    bool dateOwnClockMarks();
    // Every time text from its mark's time, in the zone of that time.
    void writeTimeTexts(const QDateTime &zoneOf);
    void appendLabel(View &view, const QString &text, int fromFile);
    void shortenLiveMark(View &view, int index, const QString &code);
    void appendRowPosition(View &view, bool placing) const;
    // The word after a time shown in UTC: " UTC", or " unit clock" for a
    // mark stamped by the unit's own clock (ownClockMs not -1).
    static QString clockWord(qint64 ownClockMs);
    static QRect plateRect(QPainter *painter, const QRect &box, const QString &text, const QList<QRect> &keepOut);
    static void drawPlate(QPainter *painter, const QRect &box, const QString &text, const QColor &background,
                          const QList<QRect> &keepOut, int leftmost = std::numeric_limits<int>::min());
    // Returns the index removed.
    int removeOneMark();
    void removeMark(int index);
    void clearMarks();
    bool validIndex(const View &view, int index) const;
    // historyAgeSecs: a mark of the history placed by its time, its age
    // before the history's newest point; historyOwnClockMs: the instant it
    // was stamped at by the unit's own clock, as the history keeps it; -1
    // for the box's time.
    void addMark(int channel_no, const QString &text, const QDateTime &date_time, bool use_time_for_position,
                 int is_last_from_file, int historyAgeSecs, qint64 historyOwnClockMs);
    // Each point's age before the newest, dated newest, reckoned from point
    // to point on the clock each two were stamped by; a change of clock
    // between them, or a clock put back, counts nothing.
    static QList<int> historyAges(const QDateTime &newest, const QList<BasicHistoryPoint> &points);

    static constexpr int viewCount = 4;
    std::array<View, viewCount> m_views;
    QList<int> m_classes;
    QList<int> m_kinds;
    QList<int> m_ages;
    QList<int> m_xPositions;
    QList<QDateTime> m_times;
    // Per mark, the instant of ApplicationClock::monotonicMs() it was stamped
    // at by the unit's own clock; -1 for a time of the junction box's.
    QList<qint64> m_ownClockMs;
    bool m_ownClockMarks = false;

    bool m_pictureMode = false;
    QPaintDevice *m_paintDevice = nullptr;
    int m_timeScale;
    int m_timeOffset = 0;
    int m_fontPixelSize = 10;
    int m_maximumAge = 86400;
    int m_maximumMarks;
    int m_boxWidth = 80;
    int m_boxHeight = 30;
    // When the newest point of the history shown was taken, on
    // ApplicationClock::monotonicMs(); none before a history is set.
    qint64 m_newestHistoryMs = std::numeric_limits<qint64>::min();
    bool m_showUtc = false;
    // The display clock's reading when the time texts were last checked:
    // they are written in its zone.
    QDateTime m_textZone;
    int m_pendingAge = 0;
    int m_channel;
    bool m_agedByOwner = false;
    bool m_linesVisible = true;
    bool m_labelsVisible = true;
    // The mark-type setting's default until the owner passes the setting on.
    int m_shownClass = AlertClass;
    bool m_liveMarks = false;
    QSize m_areaSize;
    QColor m_textColor = Qt::white;
    QColor m_backgroundColor = QColor(120, 120, 120, 150);
    QColor m_lineOutlineColor;
    QList<QRect> m_labelKeepOut;
    QList<HeldMarkPlate> m_heldPlates;
    int m_plateFloor = std::numeric_limits<int>::max();
};
