/*
 * Shows the active alerts as a narrow strip of icons that can open into a list with acknowledge
 * and silence buttons. Each message from the alert store leads to setAlarm, which picks the worst
 * state per priority, sets the icons and the blinking, and places the rows again; painting then
 * only draws what was prepared. The flag closed decides the widget's size and which of the two
 * forms is painted. The list opens on a tap, or by itself when the widget appears, and a list that
 * had to give way waits until there is room again. That wait is kept in m_openWaiting, while
 * m_openedByItself tells a list that may be closed for the figures from one the operator asked
 * for.
 */
#include "alerts/alarmwidget.h"

#include "alerts/alertpriority.h"
#include "alerts/alertstate.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "instrument/serializablealertinfo.h"
#include "widgets/customlayout.h"
#include "widgets/figureclearance.h"
#include "widgets/touchsubject.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {

const QString greyButtonStyle = QStringLiteral(
    "QPushButton{color: black; background-color:rgb(190, 190, 190); border: none;}"
    "QPushButton::!pressed{ border: none;}"
    "QPushButton::pressed{ background-color:rgb(135, 135, 135); border-top:1px solid black; border-left:1px solid "
    "black;}"
    "QPushButton::disabled{color: rgb(180, 180, 180); background-color:rgb(235, 235, 235);}");
const QString indicatorStyle = QStringLiteral(
    "QPushButton{color: white; background-color:transparent; border: none;} QPushButton::!pressed{ border: none;};");
const QString rowLabelStyle = QStringLiteral("color: white; background-color:transparent;");

// The list as designed for the 800 x 480 screen.
const QSize designOpenSize(400, 240);

// The position in this list is the alert state number, 0 to 4, with which the icon lists are
// indexed. Keep the order in step with AlertState.
const QStringList stateIconNames = {QStringLiteral("ActiveUnacknowledged.png"),
                                    QStringLiteral("ActiveSilenced.png"),
                                    QStringLiteral("RectifiedUnacknowledged.png"),
                                    QStringLiteral("ActiveAcknowedged.png"),
                                    QStringLiteral("ActiveResponsibilityTransfered.png")};

// Decides more than blinking: placeRows also enables the ACK button for these states alone.
bool isBlinkingState(int state)
{
    return state == AlertState::ActiveUnacknowledged || state == AlertState::ActiveSilenced
           || state == AlertState::RectifiedUnacknowledged;
}

// Narrower than isBlinkingState: a silenced alert still blinks but no longer counts as
// unacknowledged for the display dimming.
bool isUnacknowledgedState(int state)
{
    return state == AlertState::ActiveUnacknowledged || state == AlertState::RectifiedUnacknowledged;
}

ESSetup *esSetup()
{
    return ESDataClass::getInstance()->getESSetup();
}

} // namespace

// With no alert store the widget still works as an empty strip, without rows and without updates.
// The child widgets and timers must all exist before the closing calls at the end, which lay them
// out and hide them.
AlarmWidget::AlarmWidget(ES_Alerts *alerts, QWidget *parent, QWidget *stackUnderWidget)
    : QWidget(parent)
    , alerts(alerts)
    , stackUnderWidget(stackUnderWidget)
{
    // computeSizes reads this back as the unscaled size of the open list.
    setBaseSize(designOpenSize);
    // A crew reads the depth at a glance, the list only when it looks for
    // it: the open list keeps clear of the figures, along the top first.
    m_clearance = new FigureClearance(this, FigureClearance::Way::RightThenDown);

    // Both lists are filled here and left alone afterwards: setAlarm keeps pointers to their
    // elements, which a later append could leave dangling.
    for (const QString &name : stateIconNames) {
        alarmIcons << QPixmap(QStringLiteral("://Resources/") + name);
        warningIcons << QPixmap(QStringLiteral("://Resources/W_") + name);
    }
    cautionIcon = QPixmap(QStringLiteral("://Resources/ActiveCaution.png"));
    simulationIcon = QPixmap(QStringLiteral("://Resources/SimulatorIcon.png"));
    testIcon = QPixmap(QStringLiteral("://Resources/SimulatorIcon.png"));
    muteIcon = QPixmap(QStringLiteral("://Resources/MuteIcon.png"));

    indicatorButton = new QPushButton(this);
    indicatorButton->setObjectName(QStringLiteral("indicatorButton"));
    indicatorButton->setStyleSheet(indicatorStyle);
    connect(indicatorButton, &QPushButton::clicked, this, &AlarmWidget::buttonClicked);

    exitButton = makeGreyButton(QStringLiteral("Exit"), QStringLiteral("exitButton"));
    connect(exitButton, &QPushButton::clicked, this, &AlarmWidget::closeClicked);
    helpButton = makeGreyButton(QStringLiteral("?"), QStringLiteral("helpButton"));
    connect(helpButton, &QPushButton::clicked, this, &AlarmWidget::navigateToDiagnosticSetup);
    upButton = makeGreyButton(QString(), QStringLiteral("upButton"));
    upButton->setIcon(QIcon(QStringLiteral("://Resources/arrow_up.png")));
    upButton->setIconSize(QSize(20, 20));
    connect(upButton, &QPushButton::clicked, this, &AlarmWidget::upButtonClicked);
    downButton = makeGreyButton(QString(), QStringLiteral("downButton"));
    downButton->setIcon(QIcon(QStringLiteral("://Resources/arrow_down.png")));
    downButton->setIconSize(QSize(20, 20));
    connect(downButton, &QPushButton::clicked, this, &AlarmWidget::downButtonClicked);
    silenceAllButton = makeGreyButton(QStringLiteral("Silence All"), QStringLiteral("silenceAllButton"));
    connect(silenceAllButton, &QPushButton::clicked, this, &AlarmWidget::silenceAll);

    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->hide();

    // One label and one ACK button per entry of the store, made once. Entry k keeps its pair for
    // good; placeRows only moves, fills, shows or hides it.
    const int entries = alerts ? alerts->getNumberOfAlerts() : 0;
    for (int k = 0; k < entries; ++k) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("rowLabel%1").arg(k));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(rowLabelStyle);
        label->hide();
        rowLabels << label;
        auto *ack = new QPushButton(QStringLiteral("ACK"), this);
        ack->setObjectName(QStringLiteral("ackButton%1").arg(k));
        ack->setStyleSheet(greyButtonStyle);
        ack->hide();
        // The index is captured by value, because k is gone by the time the button is clicked.
        connect(ack, &QPushButton::clicked, this, [this, k] { ackClicked(k); });
        ackButtons << ack;
    }

    blinkTimer = new QTimer(this);
    blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    blinkTimer->setInterval(m_blinkPeriod);
    connect(blinkTimer, &QTimer::timeout, this, &AlarmWidget::toggleIcon);
    m_openTimer = new QTimer(this);
    m_openTimer->setObjectName(QStringLiteral("openTimer"));
    // Starting a single-shot timer that is already running begins its delay anew, so a burst of
    // changes ends in one attempt to open the list.
    m_openTimer->setSingleShot(true);
    m_openTimer->setInterval(m_openDelayMs);
    connect(m_openTimer, &QTimer::timeout, this, &AlarmWidget::openWaitingList);
    connect(m_clearance, &FigureClearance::figuresChanged, this, &AlarmWidget::figuresChanged);

    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    for (ESRuntimeScreenSetup *page : {local->getRuntimeScreenSetupA(), local->getRuntimeScreenSetupB(),
                                       local->getRuntimeScreenSetupC(), local->getRuntimeScreenSetupD()}) {
        if (page)
            connect(page, &ESRuntimeScreenSetup::DigitalFontSizeChanged, this, &AlarmWidget::changeAlarmIconSize);
    }
    if (alerts)
        connect(alerts, &ES_Alerts::dataReceivedFromCommunication, this, &AlarmWidget::setAlarm);

    computeSizes();
    closeClicked();
}

// The period is also stored, since setAlarm passes it along each time it starts the timer.
void AlarmWidget::setBlinkPeriod(int ms)
{
    m_blinkPeriod = ms;
    blinkTimer->setInterval(ms);
}

// The button takes no focus, so a tap on it leaves the keyboard focus where it was. It stays
// hidden until openList shows it.
QPushButton *AlarmWidget::makeGreyButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setStyleSheet(greyButtonStyle);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

// Rebuilds the whole display from the store, so it can run at any time and needs no record of
// which alert changed. The order matters: icons first, then visibility, then the count of rows and
// their placing.
void AlarmWidget::setAlarm()
{
    if (!alerts)
        return;

    const int entries = alerts->getNumberOfAlerts();
    // Indexed by priority: 0 alarm, 1 warning, 2 caution. A lower state number is worse, so the
    // minimum wins: warnings in states 3 and 0 give 0, the first warning icon. This relies on
    // Normal being higher than the other states.
    int worst[3] = {AlertState::Normal, AlertState::Normal, AlertState::Normal};
    bool unack[3] = {false, false, false};
    for (int i = 0; i < entries; ++i) {
        const SerializableAlertInfo *alert = alerts->getAlert(i);
        if (!alert)
            continue;
        const int p = alert->getAlertPriority();
        if (p < 0 || p > 2)
            continue;
        worst[p] = qMin(worst[p], alert->getAlertState());
        if (isUnacknowledgedState(alert->getAlertState()))
            unack[p] = true;
    }
    // Compared before the members are overwritten. The signal goes out when one of the three flags
    // changes, even if the combined value does not: acknowledging the alarm while a warning is
    // still unacknowledged sends true once more.
    const bool unackChanged = unack[0] != unacknowledgedAlarm || unack[1] != unacknowledgedWarning
                              || unack[2] != unacknowledgedCaution;
    worstAlarmState = worst[0];
    worstWarningState = worst[1];
    worstCautionState = worst[2];
    unacknowledgedAlarm = unack[0];
    unacknowledgedWarning = unack[1];
    unacknowledgedCaution = unack[2];
    if (unackChanged)
        emit changeDisplayDimming(unacknowledgedAlarm || unacknowledgedWarning || unacknowledgedCaution);

    // Needed before the branch below, which keeps the widget on screen for a simulation or mute
    // indication even without an alert.
    readIndications();

    const bool noAlert = worstAlarmState == AlertState::Normal && worstWarningState == AlertState::Normal
                         && worstCautionState == AlertState::Normal;
    bool hidden = false;
    if (noAlert) {
        // Cleared before closeClicked, because the closed width is computed from the icons still
        // shown.
        shownAlarmIcon = nullptr;
        shownWarningIcon = nullptr;
        shownCautionIcon = nullptr;
        blinkTimer->stop();
        blinkPhase = false;
        layoutButtons();
        closeClicked();
        if (!simulationShown && !muteShown) {
            // Gone from where it stood, then to the bottom.
            hide();
            lower();
            // Keeps the block below from showing the widget again.
            hidden = true;
        }
    } else {
        // Normal lies outside the five icon states, so a priority without an active alert ends up
        // with a null pointer, which means no icon.
        const auto validState = [](int s) { return s >= 0 && s < 5; };
        shownAlarmIcon = validState(worstAlarmState) ? &alarmIcons.at(worstAlarmState) : nullptr;
        shownWarningIcon = validState(worstWarningState) ? &warningIcons.at(worstWarningState) : nullptr;
        shownCautionIcon = validState(worstCautionState) ? &cautionIcon : nullptr;

        if (isBlinkingState(worstAlarmState) || isBlinkingState(worstWarningState)) {
            // A running timer is left alone; restarting it with each message would hold up the
            // blinking. A new start begins with the icon visible.
            if (!blinkTimer->isActive()) {
                blinkPhase = true;
                blinkTimer->start(m_blinkPeriod);
            }
        } else {
            blinkTimer->stop();
            // Without blinking the phase rests on visible.
            blinkPhase = true;
        }
    }

    if (!hidden) {
        if (stackUnderWidget)
            stackUnder(stackUnderWidget);
        // Shown only while this mode reads 0, or when there is no such setup. On a widget already
        // visible show() changes nothing; on a hidden one it leads to showEvent, which may open
        // the list.
        const ESTH35Setup *th35 = esSetup()->getTH35Setup();
        if (th35 && th35->getSystemInNormalOrStandbyMode() != 0)
            hide();
        else
            show();
        update();
    }

    // Counted after show(), which may have opened the list with the previous count; the placing at
    // the end puts that right.
    rowCount = 0;
    // Each key joins the alert's name, priority, both counters and the time it was raised. An
    // escalation counter going from 1 to 2 therefore makes a new key, although the alert is the
    // same.
    QSet<QString> silenceable;
    for (int i = 0; i < entries; ++i) {
        const SerializableAlertInfo *alert = alerts->getAlert(i);
        if (alert && alert->getAlertState() != AlertState::Normal)
            ++rowCount;
        // What Silence All would silence: each alarm or warning sounding, as
        // this raise of it.
        if (alert && alert->getAlertState() == AlertState::ActiveUnacknowledged
            && alert->getAlertPriority() != AlertPriority::Caution)
            silenceable.insert(alert->objectName() + QLatin1Char('|') + QString::number(alert->getAlertPriority())
                               + QLatin1Char('|') + QString::number(alert->getEscalationCounter())
                               + QLatin1Char('|') + QString::number(alert->getRevisionCounter())
                               + QLatin1Char('|') + alert->getTimeOfActiveUnack().toString(Qt::ISODateWithMs));
    }
    // Silence All stands for the alerts the list shows sounding: one raised,
    // raised again or brought in since a finger landed is not among them, and
    // the wire cannot name them, so that finger's lift silences nothing. One
    // gone from the list leaves the rest what it stood for.
    if (!(silenceable - m_silenceable).isEmpty())
        ++m_silenceSubject;
    // Replaced even when the set only shrank. From {A, B} to {A} nothing is new and the subject
    // stays; if B then returns, it counts as new and the subject goes up by one.
    m_silenceable = silenceable;
    TouchSubject::set(silenceAllButton, m_silenceSubject);
    // Alerts cleared below a list scrolled down: it keeps its last rows full.
    if (!closed)
        firstRow = qBound(0, firstRow, qMax(0, rowCount - visibleRows));
    layoutButtons();
    // The strip's width follows the icons just chosen. If the size changes, resizeEvent lays out
    // the buttons again, the indicator button among them.
    if (closed) {
        computeSizes();
        setFixedSize(closedSize);
    }
    placeRows();
}

// A setup that does not exist counts as no indication. Mind the sense of the mute value: 0 shows
// the icon.
void AlarmWidget::readIndications()
{
    const ESDiagnosticsSetup *diagnostics = esSetup()->getDiagnosticsSetup();
    const ESTestScreenSetup *testScreen = esSetup()->getTestScreenSetup();
    simulationShown = diagnostics && diagnostics->getSimulateDepth() != 0 && diagnostics->getSource() == 0;
    testShown = diagnostics && diagnostics->getTestAlarm() == 1;
    muteShown = testScreen && testScreen->getSensorMute() == 0;
}

bool AlarmWidget::anyAlertIconShown() const
{
    return shownAlarmIcon || shownWarningIcon || shownCautionIcon;
}

// Lays the icons out from left to right, with x as the running edge and the top at 0. With a side
// of 32, the alarm takes 0 to 32, the warning 32 to 64, the caution, after a gap of 1.6, 65.6 to
// 97.6, and a test indication of 16 ends at 113.6. An icon in its dark phase keeps its slot, so
// the strip does not change width as it blinks.
QVector<AlarmWidget::StripItem> AlarmWidget::stripItems() const
{
    QVector<StripItem> items;
    const double side = iconSide();
    double x = 0;
    const auto add = [&items, &x](const QPixmap *pixmap, double size, bool hidden) {
        items.append({pixmap, QRectF(x, 0, size, size), hidden});
        x += size;
    };
    if (shownAlarmIcon)
        add(shownAlarmIcon, side, isBlinkingState(worstAlarmState) && !blinkPhase);
    if (shownWarningIcon)
        add(shownWarningIcon, side, isBlinkingState(worstWarningState) && !blinkPhase);
    if (shownCautionIcon) {
        x += 0.05 * side;
        add(shownCautionIcon, side, false);
    }
    // Indications take half a slot next to priority icons, a whole one alone;
    // at most two of them are shown.
    const double indication = anyAlertIconShown() ? 0.5 * side : side;
    // Taken in the order test, mute, simulation; when all three apply, the simulation icon is left
    // out.
    int indications = 0;
    if (testShown) {
        add(&testIcon, indication, false);
        ++indications;
    }
    if (muteShown && indications <= 1) {
        add(&muteIcon, indication, false);
        ++indications;
    }
    if (simulationShown && indications <= 1)
        add(&simulationIcon, indication, false);
    return items;
}

// The first alarm icon sets the size for the whole strip. An icon 64 high at scale 0.5 gives 32,
// but a strip 30 high limits it to 26. The result is at least 1, however low the strip.
int AlarmWidget::iconSide() const
{
    const QSize icon = alarmIcons.isEmpty() ? QSize(64, 64) : alarmIcons.first().size();
    // A margin above and below: the icons stay clear of the pages.
    return qMax(1, qMin(qRound(icon.height() * iconScale), m_stripHeight - 4));
}

int AlarmWidget::stripWidth() const
{
    const QVector<StripItem> items = stripItems();
    // The items run from left to right, so the last one ends furthest right. Its edge is rounded
    // up so that the icon is not cut off: 113.6 gives 114.
    return items.isEmpty() ? 0 : qCeil(items.last().rect.right());
}

int AlarmWidget::minimumTarget() const
{
    return qRound(40 * CustomLayout::minScale());
}

// The list's buttons sit along its bottom edge; the rows share what is above.
int AlarmWidget::buttonRowTop() const
{
    // The button height here must match the one in layoutButtons, or rows and buttons would
    // overlap. For a list 240 high and a target of 40, the buttons take 40 (0.16 gives only 38),
    // the margin takes 7, and the rows get 193.
    const int h = openSize.height();
    return h - qMax(minimumTarget(), qRound(0.16 * h)) - qRound(0.03 * h);
}

void AlarmWidget::setStripHeight(int pixels)
{
    // Compared after raising the value to at least 1, so a repeated call costs no new layout.
    if (qMax(1, pixels) == m_stripHeight)
        return;
    m_stripHeight = qMax(1, pixels);
    computeSizes();
    layoutButtons();
    fixToCurrentSize();
    update();
}

// Only works out openSize and closedSize; fixToCurrentSize applies one of them. It has to run
// again whenever the icons, the strip height or the screen scale change, and before layoutButtons,
// which reads both sizes.
void AlarmWidget::computeSizes()
{
    const QSize base = baseSize().isEmpty() ? designOpenSize : baseSize();
    openSize = QSize(qRound(base.width() * CustomLayout::scaleX()), qRound(base.height() * CustomLayout::scaleY()));
    // Closed, the widget is the strip and no more: what lies around the
    // icons, the top of the echo and the first row of a menu, takes its own
    // taps. Never narrower than a finger where the bar has room.
    closedSize = QSize(qMax(stripWidth(), minimumTarget()), m_stripHeight);
}

void AlarmWidget::fixToCurrentSize()
{
    setFixedSize(closed ? closedSize : openSize);
}

void AlarmWidget::setHomePosition(const QPoint &position)
{
    m_clearance->setHome(position);
}

QPoint AlarmWidget::homePosition() const
{
    return m_clearance->home();
}

void AlarmWidget::keepListClearOf(const QList<QWidget *> &figures, const QList<QWidget *> &wholes)
{
    m_clearance->setFigures(figures);
    m_clearance->setWholes(wholes);
}

// The panel must not be null. It is watched, not owned: the list holds guarded pointers, which
// become null when a panel is deleted and are then passed over.
void AlarmWidget::addEntryPanel(QWidget *panel)
{
    m_entryPanels.append(panel);
    panel->installEventFilter(this);
}

// Only the strip is brought to the front; an open list is closed first, so it does not cover what
// it is raised above.
void AlarmWidget::raiseStrip()
{
    if (!closed)
        giveWay();
    raise();
}

// Closes the list but keeps the wish to open it, unlike closeClicked, which drops that wish.
void AlarmWidget::giveWay()
{
    closeList();
    m_openWaiting = true;
}

bool AlarmWidget::entryInProgress() const
{
    return std::any_of(m_entryPanels.cbegin(), m_entryPanels.cend(),
                       [](const QPointer<QWidget> &panel) { return panel && panel->isVisible(); });
}

bool AlarmWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool entryPanel = std::any_of(m_entryPanels.cbegin(), m_entryPanels.cend(),
                                        [watched](const QPointer<QWidget> &panel) { return panel == watched; });
    // The operator has turned to typing: the list would lie over the entry,
    // its strip stays above it until the entry is done.
    if (entryPanel && event->type() == QEvent::Show && !closed)
        giveWay();
    // The timer gives a second panel time to appear: openWaitingList checks for an entry in
    // progress again before it opens the list.
    if (entryPanel && event->type() == QEvent::Hide && m_openWaiting)
        m_openTimer->start();
    // The event is passed on, so the panel still handles its own showing and hiding.
    return QWidget::eventFilter(watched, event);
}

// Each condition has its own outcome. Without an alert icon the wish is dropped; with an entry in
// progress or no room it is kept, and the next panel hidden or change of the figures tries again.
void AlarmWidget::openWaitingList()
{
    if (!m_openWaiting || isHidden() || !closed)
        return;
    if (!anyAlertIconShown()) {
        m_openWaiting = false;
        return;
    }
    if (entryInProgress() || !m_clearance->hasRoomFor(openSize))
        return;
    m_openWaiting = false;
    openList();
    // Set after openList, and from then on figuresChanged may close the list again. buttonClicked
    // sets the opposite.
    m_openedByItself = true;
}

// Moves a list opened by itself out of the way when its room is gone, and gives a waiting one
// another chance. A list the operator opened stays where it is.
void AlarmWidget::figuresChanged()
{
    if (closed) {
        if (m_openWaiting)
            m_openTimer->start();
        return;
    }
    if (m_openedByItself && !m_clearance->hasRoomFor(size()))
        giveWay();
}

// The order is fixed: the sizes first, then what reads them. placeRows comes last because it
// measures the widget's actual width and height.
void AlarmWidget::updateSizes()
{
    computeSizes();
    layoutButtons();
    fixToCurrentSize();
    placeRows();
}

// Places the buttons by fractions of the open size, even while closed, so they are ready when the
// list opens. At 400 wide they span 16 to 128, 140 to 220, 232 to 280, 288 to 332 and 340 to 384,
// with a gap between each pair.
void AlarmWidget::layoutButtons()
{
    const double s = CustomLayout::minScale();
    QFont buttonFont = font();
    buttonFont.setPointSizeF(13 * s);
    QFont ackFont = font();
    ackFont.setPointSizeF(12 * s);
    for (QPushButton *b : {exitButton, helpButton, upButton, downButton, silenceAllButton})
        b->setFont(buttonFont);
    for (QPushButton *b : qAsConst(ackButtons))
        b->setFont(ackFont);

    // Every button takes a finger: 40 pixels each way at 800 x 480.
    const int target = minimumTarget();
    const double w = openSize.width();
    const int bh = qMax(target, qRound(0.16 * openSize.height()));
    const int by = buttonRowTop();
    silenceAllButton->setGeometry(qRound(0.04 * w), by, qMax(target, qRound(0.28 * w)), bh);
    exitButton->setGeometry(qRound(0.35 * w), by, qMax(target, qRound(0.2 * w)), bh);
    helpButton->setGeometry(qRound(0.58 * w), by, qMax(target, qRound(0.12 * w)), bh);
    upButton->setGeometry(qRound(0.72 * w), by, qMax(target, qRound(0.11 * w)), bh);
    downButton->setGeometry(qRound(0.85 * w), by, qMax(target, qRound(0.11 * w)), bh);

    // Covers the closed strip completely, so a tap anywhere on it reaches buttonClicked.
    indicatorButton->setGeometry(QRect(QPoint(0, 0), closedSize));
    setArrowStates();
}

// With 5 rows, 3 of them visible and firstRow at 2, up is enabled and down is not, since 5 - 2
// leaves no more than the 3 on screen.
void AlarmWidget::setArrowStates()
{
    upButton->setEnabled(rowCount > visibleRows && firstRow > 0);
    downButton->setEnabled(rowCount > visibleRows && rowCount - firstRow > visibleRows);
}

void AlarmWidget::hideAllRows()
{
    for (QLabel *label : qAsConst(rowLabels))
        label->hide();
    for (QPushButton *ack : qAsConst(ackButtons))
        ack->hide();
    // paintOpenList draws its icons from this list, so it is emptied together with the labels.
    shownRows.clear();
}

// Rows are placed here, never while painting, so that a row scrolled out of the
// list loses its label and ACK button at once.
void AlarmWidget::placeRows()
{
    if (closed || !alerts) {
        hideAllRows();
        upButton->setVisible(false);
        downButton->setVisible(false);
        return;
    }
    shownRows.clear();
    const double s = CustomLayout::minScale();
    const double w = width();
    const double h = height();
    QFont labelFont = font();
    labelFont.setPointSizeF(12 * s);

    const int target = minimumTarget();
    const double rowHeight = buttonRowTop() / double(visibleRows);
    const int ackWidth = qMax(target, qRound(0.16 * w));
    const int ackHeight = qMax(target, qRound(h / 6));
    // An entry beyond those counted at construction has no label or button, so it gets no row.
    const int entries = qMin(alerts->getNumberOfAlerts(), rowLabels.size());
    int skipped = 0;
    // Here i is the entry in the store and r its row on screen. With entry 1 normal, firstRow 1
    // and two visible rows, entry 0 is skipped, entries 2 and 3 take rows 0 and 1, and entry 4 is
    // hidden.
    for (int i = 0; i < entries; ++i) {
        QLabel *label = rowLabels.at(i);
        QPushButton *ack = ackButtons.at(i);
        SerializableAlertInfo *alert = alerts->getAlert(i);
        const bool normal = !alert || alert->getAlertState() == AlertState::Normal;
        if (normal || shownRows.size() >= visibleRows) {
            label->hide();
            ack->hide();
            continue;
        }
        if (skipped < firstRow) {
            ++skipped;
            label->hide();
            ack->hide();
            continue;
        }
        const int r = shownRows.size();
        shownRows.append({alert, r});

        const QString text = alert->getAlertText();
        // The first dash divides the text into a large and a small line. Both halves are escaped,
        // since the label reads them as HTML. ackClicked turns the line break back into a dash, so
        // the two places must change together.
        const int dash = text.indexOf(QLatin1Char('-'));
        label->setFont(labelFont);
        const int rowTop = qRound(r * rowHeight);
        if (dash >= 0) {
            const QString first = text.left(dash).toHtmlEscaped();
            const QString second = text.mid(dash + 1).toHtmlEscaped();
            label->setTextFormat(Qt::RichText);
            label->setText(QStringLiteral("<span style='font-size:") + QString::number(12 * s)
                           + QStringLiteral("pt;'>") + first + QStringLiteral("</span><br><span style='font-size:")
                           + QString::number(10 * s) + QStringLiteral("pt;'>") + second + QStringLiteral("</span>"));
        } else {
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
        }
        // The text is centred in its row, beside the icon and the ACK button.
        label->adjustSize();
        // adjustSize has just set the width to fit the text, and this keeps it; only the height is
        // stretched to the row.
        label->setGeometry(qRound(w / 7), rowTop, label->width(), qRound(rowHeight));
        label->show();

        if (alert->getAlertPriority() == AlertPriority::Caution) {
            ack->hide();
        } else {
            // The button is the row's, the alert the list sorts there: a
            // touch on it acknowledges the alert it showed, or nothing.
            TouchSubject::set(ack, alert->objectName());
            ack->setGeometry(qRound(0.8 * w), rowTop + qRound((rowHeight - ackHeight) / 2), ackWidth, ackHeight);
            // In an acknowledged state the button stays visible but disabled.
            ack->setEnabled(isBlinkingState(alert->getAlertState()));
            ack->show();
        }
    }
    const bool arrows = rowCount > visibleRows;
    upButton->setVisible(arrows);
    downButton->setVisible(arrows);
    setArrowStates();
}

void AlarmWidget::toggleIcon()
{
    blinkPhase = !blinkPhase;
    update();
}

// A strip with nothing but indications does not open, as there is no alert to list.
void AlarmWidget::buttonClicked()
{
    if (!anyAlertIconShown())
        return;
    // Asked for, the list opens whatever it covers: the operator closes it.
    m_openWaiting = false;
    openList();
    m_openedByItself = false;
}

// Always starts at the first row. Callers set m_openedByItself themselves afterwards.
void AlarmWidget::openList()
{
    layoutButtons();
    firstRow = 0;
    for (QPushButton *b : {exitButton, helpButton, upButton, downButton, silenceAllButton}) {
        b->setStyleSheet(greyButtonStyle);
        b->show();
    }
    indicatorButton->hide();
    setArrowStates();
    // Has to change before the size: resizeEvent fixes the size by this flag and would otherwise
    // shrink the widget back to the strip.
    closed = false;
    setFixedSize(openSize);
    m_clearance->setActive(!closed);
    placeRows();
    update();
}

// Serves the Exit button and the case where the last alert clears. With the wish dropped, the list
// stays closed until a tap or the next time the widget is shown.
void AlarmWidget::closeClicked()
{
    m_openWaiting = false;
    closeList();
}

// Leaves m_openWaiting alone, so that each caller decides whether the list may come back by
// itself.
void AlarmWidget::closeList()
{
    m_openedByItself = false;
    computeSizes();
    layoutButtons();
    hideAllRows();
    // Set before the size for the same reason as in openList.
    closed = true;
    indicatorButton->show();
    for (QPushButton *b : {exitButton, helpButton, upButton, downButton, silenceAllButton})
        b->hide();
    titleLabel->hide();
    setFixedSize(closedSize);
    m_clearance->setActive(!closed);
    update();
}

// Recovers the alert text from the label, because the store is told by text which alert to
// acknowledge. "Depth-low" is shown on two lines, comes back as "Depth", a line break and "low",
// and becomes "Depth-low" again once the break is replaced.
void AlarmWidget::ackClicked(int i)
{
    if (!alerts || i < 0 || i >= rowLabels.size())
        return;
    const QLabel *label = rowLabels.at(i);
    QString text;
    if (label->textFormat() == Qt::RichText) {
        QTextDocument document;
        document.setHtml(label->text());
        text = document.toPlainText();
    } else {
        text = label->text();
    }
    text.replace(QChar::LineSeparator, QLatin1Char('-'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('-'));
    text.replace(QLatin1Char('\n'), QLatin1Char('-'));
    // The setter announces the request itself.
    alerts->setAckFromDisplay(text);
    emit ackAlerts();
    update();
}

void AlarmWidget::changeAlarmIconSize(int v)
{
    // Value 3 gives full-size icons, other values half size; iconSide then limits both to the
    // strip height.
    iconScale = v == 3 ? 1.0 : 0.5;
    computeSizes();
    layoutButtons();
    fixToCurrentSize();
    placeRows();
    update();
}

void AlarmWidget::upButtonClicked()
{
    if (firstRow > 0)
        --firstRow;
    setArrowStates();
    placeRows();
    update();
}

void AlarmWidget::downButtonClicked()
{
    // Stops with the last row at the bottom: 5 rows with 3 visible let firstRow go up to 2.
    if (firstRow + 1 <= rowCount - visibleRows)
        ++firstRow;
    setArrowStates();
    placeRows();
    update();
}

void AlarmWidget::silenceAll()
{
    if (!alerts)
        return;
    alerts->setSilenceAllFromDisplay(true);
    emit silenceAlerts();
}

// Returns a reference to a member, so no pixmap is copied. The state is clamped to 0 to 4 to stay
// inside the icon lists. Caution has one picture for all states, and priorities other than caution
// and warning use the alarm set.
const QPixmap &AlarmWidget::iconFor(const SerializableAlertInfo *alert) const
{
    const int state = qBound(0, alert->getAlertState(), 4);
    if (alert->getAlertPriority() == AlertPriority::Caution)
        return cautionIcon;
    if (alert->getAlertPriority() == AlertPriority::Warning)
        return warningIcons.at(state);
    return alarmIcons.at(state);
}

void AlarmWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (closed)
        paintClosedStrip(painter);
    else
        paintOpenList(painter);
}

void AlarmWidget::paintOpenList(QPainter &painter)
{
    const double w = width();
    const double h = height();
    painter.fillRect(rect(), QColor(84, 84, 84));
    const QSize iconBox(qRound(w / 6), qRound(h / 6));
    // The same division as in placeRows, which keeps each icon level with its label.
    const double rowHeight = buttonRowTop() / double(visibleRows);
    for (const ShownRow &shown : qAsConst(shownRows)) {
        const SerializableAlertInfo *alert = shown.alert;
        if (!alert)
            continue;
        const bool blinks = alert->getAlertPriority() != AlertPriority::Caution
                            && isBlinkingState(alert->getAlertState());
        // Only the icon goes dark; the text and the ACK button of the row stay. Cautions do not
        // blink.
        if (blinks && !blinkPhase)
            continue;
        // Fitted into a sixth of the list each way, 67 by 40 at 400 by 240, without distorting it.
        const QPixmap icon = iconFor(alert).scaled(iconBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int r = shown.row;
        painter.drawPixmap(qRound(0.04 * w), qRound(r * rowHeight + (rowHeight - icon.height()) / 2), icon);
    }
    painter.setPen(QColor(150, 150, 150));
    for (int r = 1; r < visibleRows; ++r) {
        const int y = qRound(r * rowHeight);
        painter.drawLine(qRound(0.02 * w), y, qRound(0.98 * w), y);
    }
}

void AlarmWidget::paintClosedStrip(QPainter &painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centres the strip in the widget, which can be wider than the icons: 114 pixels of icons in a
    // width of 120 start at 3.
    const QPointF origin((width() - stripWidth()) / 2.0, (height() - iconSide()) / 2.0);
    for (const StripItem &item : stripItems()) {
        if (!item.hidden)
            painter.drawPixmap(item.rect.translated(origin), *item.pixmap, QRectF(item.pixmap->rect()));
    }
}

void AlarmWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    indicatorButton->setStyleSheet(indicatorStyle);
    // Starts from the closed strip each time, since openWaitingList does nothing while the list
    // counts as open.
    closeList();
    layoutButtons();
    // Each time it comes it opens by itself, unless an entry in progress or
    // the figures leave it no room: then its strip says enough until they
    // do, and a tap opens it.
    m_openWaiting = true;
    openWaitingList();
}

void AlarmWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
    computeSizes();
    // Fixes the size that belongs to the current form. Once the widget has that size, the call
    // causes no further resize, so this does not go round in circles.
    fixToCurrentSize();
    m_clearance->setActive(!closed);
    placeRows();
}
