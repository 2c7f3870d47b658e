#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QVector>
#include <QWidget>

class ES_Alerts;
class FigureClearance;
class QLabel;
class QPainter;
class QPushButton;
class QTimer;
class SerializableAlertInfo;

// Alert indicator and alert list of the main window. Closed, a strip in the
// top-left corner with one state icon per priority plus the simulation, test
// and mute indications; opened by a tap, the active alerts three rows at a time
// with their ACK buttons, scroll arrows, "Silence All", "Exit" and "?".
class AlarmWidget : public QWidget
{
    Q_OBJECT

public:
    AlarmWidget(ES_Alerts *alerts, QWidget *parent, QWidget *stackUnderWidget);

    void updateSizes();

    // The strip lies in the main window's top bar, above the pages: its
    // icons are never taller than the bar, however large the digits are.
    int stripHeight() const { return m_stripHeight; }
    void setStripHeight(int pixels);

    int blinkPeriod() const { return m_blinkPeriod; }
    void setBlinkPeriod(int ms);

    // Where the strip stands, in the parent's coordinates. The open list
    // starts from there and moves only as far as it must to keep clear of
    // the figures below.
    void setHomePosition(const QPoint &position);
    QPoint homePosition() const;
    // Read-outs the open list never lies over while they are shown (the
    // depth figures and the lines naming them), and others it covers whole
    // or not at all. A list that would open by itself where no place is
    // clear of them waits on its strip, its icons showing the alert, until
    // there is one.
    void keepListClearOf(const QList<QWidget *> &figures, const QList<QWidget *> &wholes);
    // A panel in which the operator types a value: while one is shown, the
    // list does not open by itself and an open one goes back to its strip;
    // either opens as soon as the last such panel has gone.
    void addEntryPanel(QWidget *panel);
    bool isListOpen() const { return !closed; }
    // Whether the list is to open by itself as soon as it may.
    bool isOpeningWaiting() const { return m_openWaiting; }
    // Back to the strip, over the panels beside it: a panel just shown over
    // the page keeps its place and the icons stay in sight above it.
    void raiseStrip();

signals:
    void ackAlerts();
    void silenceAlerts();
    void changeDisplayDimming(bool alarm_active);
    void navigateToDiagnosticSetup();

public slots:
    void setAlarm();

private slots:
    void toggleIcon();
    void buttonClicked();
    void closeClicked();
    void ackClicked(int i);
    void changeAlarmIconSize(int v);
    void upButtonClicked();
    void downButtonClicked();
    void silenceAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *makeGreyButton(const QString &text, const QString &name);
    void computeSizes();
    void closeList();
    void openList();
    // A list that was to open by itself opens if nothing stands in its way.
    void openWaitingList();
    // A list that came by itself gives way where the figures leave it no room.
    void figuresChanged();
    // The list goes back to its strip for a while: it opens again by itself.
    void giveWay();
    int iconSide() const;
    int stripWidth() const;
    int minimumTarget() const;
    int buttonRowTop() const;

    // One picture of the closed strip, placed from the strip's top left.
    struct StripItem
    {
        const QPixmap *pixmap = nullptr;
        QRectF rect;
        bool hidden = false;
    };
    QVector<StripItem> stripItems() const;
    void fixToCurrentSize();
    bool entryInProgress() const;
    void layoutButtons();
    void setArrowStates();
    void placeRows();
    void hideAllRows();
    void readIndications();
    bool anyAlertIconShown() const;
    const QPixmap &iconFor(const SerializableAlertInfo *alert) const;
    void paintOpenList(QPainter &painter);
    void paintClosedStrip(QPainter &painter);

    QPointer<ES_Alerts> alerts;
    QPointer<QWidget> stackUnderWidget;

    QPushButton *indicatorButton = nullptr;
    QPushButton *exitButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *silenceAllButton = nullptr;
    QLabel *titleLabel = nullptr;
    QList<QLabel *> rowLabels;
    QList<QPushButton *> ackButtons;

    QList<QPixmap> alarmIcons;
    QList<QPixmap> warningIcons;
    QPixmap cautionIcon;
    QPixmap simulationIcon;
    QPixmap testIcon;
    QPixmap muteIcon;

    QTimer *blinkTimer = nullptr;
    int m_blinkPeriod = 500;
    bool blinkPhase = false;

    int worstAlarmState = 5;
    int worstWarningState = 5;
    int worstCautionState = 5;
    bool unacknowledgedAlarm = false;
    bool unacknowledgedWarning = false;
    bool unacknowledgedCaution = false;
    const QPixmap *shownAlarmIcon = nullptr;
    const QPixmap *shownWarningIcon = nullptr;
    const QPixmap *shownCautionIcon = nullptr;
    bool simulationShown = false;
    bool muteShown = false;
    bool testShown = false;

    bool closed = true;
    int firstRow = 0;
    const int visibleRows = 3;
    int rowCount = 0;
    double iconScale = 0.5;
    // The top bar's height at 800 x 480, until the window says otherwise.
    int m_stripHeight = 34;
    QSize openSize;
    QSize closedSize;
    FigureClearance *m_clearance = nullptr;
    QList<QPointer<QWidget>> m_entryPanels;
    bool m_openWaiting = false;
    // The open list came by itself, not by a tap.
    bool m_openedByItself = false;
    // An entry panel that goes as the next comes, in the same turn, leaves
    // no list opening between them.
    QTimer *m_openTimer = nullptr;
    int m_openDelayMs = 0;

    // Entries placed in the open list by the last placement, with their row.
    struct ShownRow
    {
        QPointer<SerializableAlertInfo> alert;
        int row = 0;
    };
    QList<ShownRow> shownRows;
    // The alerts sounding as last shown, and how often one came among them.
    QSet<QString> m_silenceable;
    quint64 m_silenceSubject = 0;
};
