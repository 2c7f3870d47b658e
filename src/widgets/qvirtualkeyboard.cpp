#include "widgets/qvirtualkeyboard.h"

#include "widgets/alphabeticalkeyboard.h"
#include "widgets/keyboardkeys.h"
#include "widgets/numericalkeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>

#include <utility>

namespace {
const QString alphabeticalName = QStringLiteral("Alphabetical");
const QString numericalName = QStringLiteral("Numerical");

const int keyEventInfoTypeId = qRegisterMetaType<KeyEventInfo>("KeyEventInfo");
} // namespace

QVirtualKeyboard::QVirtualKeyboard(QWidget *parent) : QWidget(parent)
{
    Q_UNUSED(keyEventInfoTypeId)
    resize(referenceSize());
    // Every pixel of the keyboard is its own: whatever changes beneath it
    // (the live echogram, column by column) is not painted again for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layoutSwitchEnabled = true;
    m_background = new QLabel(QString(), this);
    m_background->setStyleSheet(QStringLiteral("background-color:") + KeyboardKeys::groundColour().name()
                                + QLatin1Char(';'));
    m_background->setGeometry(rect());
    m_background->show();
    m_stack = new QStackedLayout(this);
    m_alphabetical = new AlphabeticalKeyboard(this);
    m_numerical = new NumericalKeyboard(this);
    connect(m_alphabetical, &AlphabeticalKeyboard::sigKeyPressed, this, &QVirtualKeyboard::slotKeyPressed);
    connect(m_numerical, &NumericalKeyboard::sigKeyPressed, this, &QVirtualKeyboard::slotKeyPressed);
    connect(m_alphabetical, &AlphabeticalKeyboard::sigSwitchLayout, this, &QVirtualKeyboard::slotSwitchLayout);
    connect(m_numerical, &NumericalKeyboard::sigSwitchLayout, this, &QVirtualKeyboard::slotSwitchLayout);
    m_stack->addWidget(m_alphabetical);
    m_stack->addWidget(m_numerical);
    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("idle_timer"));
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(m_idleMs);
    connect(m_idleTimer, &QTimer::timeout, this, &QVirtualKeyboard::idleTimeOut);
    m_tapGuardTimer = new QTimer(this);
    m_tapGuardTimer->setObjectName(QStringLiteral("tap_guard_timer"));
    m_tapGuardTimer->setSingleShot(true);
    m_tapGuardTimer->setInterval(m_tapGuardMs);
    connect(m_tapGuardTimer, &QTimer::timeout, this, [this] {
        if (!m_pressSwallowed)
            endTapGuard();
    });
}

void QVirtualKeyboard::idleTimeOut()
{
    // Long after its owner hid it, the keyboard vanishes from nobody's sight.
    const bool shown = isVisible();
    emit idleTimedOut();
    slotKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
    if (shown)
        guardTaps(m_tapGuardMs);
}

void QVirtualKeyboard::setTapGuardPeriod(int ms)
{
    m_tapGuardMs = ms;
    m_tapGuardTimer->setInterval(ms);
}

void QVirtualKeyboard::guardTaps(int ms)
{
    if (!m_guarding)
        qApp->installEventFilter(this);
    m_guarding = true;
    // A finger already down, on a key now gone, is lifted to no effect.
    m_pressSwallowed = QGuiApplication::mouseButtons() != Qt::NoButton;
    // A guard already running is never cut short.
    if (!m_tapGuardTimer->isActive() || m_tapGuardTimer->remainingTime() < ms)
        m_tapGuardTimer->start(ms);
}

void QVirtualKeyboard::endTapGuard()
{
    m_tapGuardTimer->stop();
    m_pressSwallowed = false;
    m_pressPassed = false;
    m_passedTo.clear();
    if (m_guarding)
        qApp->removeEventFilter(this);
    m_guarding = false;
}

bool QVirtualKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // Taken from the widgets only: the window still sees the lift, so the
    // swallowed touch leaves no hover look behind.
    if (!m_guarding)
        return QWidget::eventFilter(watched, event);
    // The window sees each touch first: a new one is judged anew.
    if (!watched->isWidgetType()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
            m_pressPassed = false;
            // A panel over the keys' place closed by a tap of the operator's:
            // the bounce of that tap is the panel close guard's to judge, as
            // over any page, and a later touch is the operator's own.
            if (m_passedTo && !m_passedTo->isVisible() && !m_pressSwallowed)
                endTapGuard();
        }
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        if (!m_tapGuardTimer->isActive() && !m_pressSwallowed)
            break;
        if (m_pressPassed || (!m_pressSwallowed && standsAbove(static_cast<QWidget *>(watched)))) {
            if (!m_pressPassed)
                m_passedTo = static_cast<QWidget *>(watched);
            m_pressPassed = true;
            break;
        }
        m_pressSwallowed = true;
        return true;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        return m_pressSwallowed;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (std::exchange(m_pressPassed, false)) {
            if (!m_tapGuardTimer->isActive())
                endTapGuard();
            break;
        }
        // Also the lift of a finger that was down when the keyboard vanished.
        m_pressSwallowed = false;
        if (!m_tapGuardTimer->isActive())
            endTapGuard();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool QVirtualKeyboard::standsAbove(const QWidget *widget) const
{
    // Below the widgets both stand in, the one holding the widget is above
    // the one holding the keyboard when it comes later among their siblings.
    for (const QWidget *mine = this; mine->parentWidget(); mine = mine->parentWidget()) {
        const QWidget *common = mine->parentWidget();
        if (!common->isAncestorOf(widget))
            continue;
        const QWidget *theirs = widget;
        while (theirs->parentWidget() != common)
            theirs = theirs->parentWidget();
        return common->children().indexOf(const_cast<QWidget *>(theirs))
               > common->children().indexOf(const_cast<QWidget *>(mine));
    }
    return false;
}

QSize QVirtualKeyboard::referenceSize() const
{
    return parentWidget() ? parentWidget()->size() : QSize(320, 160);
}

QString QVirtualKeyboard::currentLayout() const
{
    switch (m_stack->currentIndex()) {
    case 0:
        return alphabeticalName;
    case 1:
        return numericalName;
    default:
        return QString();
    }
}

QString QVirtualKeyboard::text() const
{
    if (currentLayout() == alphabeticalName)
        return m_alphabetical->text();
    return m_numerical->text();
}

void QVirtualKeyboard::setKeysEnabled(bool enabled)
{
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (QWidget *widget : descendants)
        widget->setEnabled(enabled);
}

void QVirtualKeyboard::setEchoMode(QLineEdit::EchoMode mode)
{
    m_alphabetical->setEchoMode(mode);
    m_numerical->setEchoMode(mode);
}

void QVirtualKeyboard::slotKeyPressed(KeyEventInfo event)
{
    // Started first, so that the owner's answer to the key, which may cover
    // the keys or put them away, has the last word on the quiet spell.
    if (event.key != Qt::Key_Cancel)
        m_idleTimer->start();
    emit keyPressed(event);
    if (event.key == Qt::Key_Cancel)
        hide();
}

void QVirtualKeyboard::cancel()
{
    slotKeyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Cancel, QString()));
}

void QVirtualKeyboard::slotSetText(QString text)
{
    m_numerical->setText(text);
    m_alphabetical->setText(text);
}

void QVirtualKeyboard::slotSwitchLayout()
{
    const int shown = m_stack->currentIndex();
    if (shown == 0)
        m_numerical->setText(m_alphabetical->text());
    else
        m_alphabetical->setText(m_numerical->text());
    m_stack->setCurrentIndex((shown + 1) % 2);
}

void QVirtualKeyboard::setLayout(QString layoutType)
{
    if (!m_layoutSwitchEnabled)
        return;
    int wanted = -1;
    if (layoutType == numericalName)
        wanted = 1;
    else if (layoutType == alphabeticalName)
        wanted = 0;
    if (wanted >= 0 && wanted != m_stack->currentIndex())
        slotSwitchLayout();
}

void QVirtualKeyboard::disableLayoutSwitch()
{
    m_layoutSwitchEnabled = false;
}

void QVirtualKeyboard::enableLayoutSwitch()
{
    m_layoutSwitchEnabled = true;
}

void QVirtualKeyboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    m_alphabetical->resize(size());
    m_numerical->resize(size());
}

void QVirtualKeyboard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), KeyboardKeys::groundColour());
}

void QVirtualKeyboard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again, its own keys take taps at once.
    endTapGuard();
    m_background->setGeometry(rect());
    m_idleTimer->start();
}
