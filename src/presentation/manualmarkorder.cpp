#include "presentation/manualmarkorder.h"

#include "app/applicationclock.h"
#include "app/systeminformation.h"
#include "presentation/enumpropertyinfo.h"
#include "settings/serializationcontroller.h"
#include "widgets/customdialog.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

namespace {

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

ManualMarkOrder::ManualMarkOrder(EnumPropertyInfo *mark, QObject *parent)
    : QObject(parent), m_mark(mark), m_deadline(new QTimer(this))
{
    m_deadline->setInterval(1000);
    connect(m_deadline, &QTimer::timeout, this, &ManualMarkOrder::deadlineTick);
    if (mark)
        connect(mark, &EnumPropertyInfo::pushed, this, &ManualMarkOrder::order);
    SerializationController *link = SerializationController::getInstance();
    connect(link, &SerializationController::textTakenByJunctionBox, this, &ManualMarkOrder::textTaken);
    connect(link, &SerializationController::textNotTakenByJunctionBox, this, &ManualMarkOrder::textNotTaken);
}

void ManualMarkOrder::setCustomDialog(CustomDialog *box)
{
    if (box == m_box)
        return;
    // Nothing of this order's is said in another box.
    sayingEnded();
    m_box = box;
}

int ManualMarkOrder::remembered() const
{
    int count = 0;
    for (const Mark &mark : m_notMade)
        count += mark.refused ? 0 : 1;
    return count;
}

void ManualMarkOrder::order()
{
    if (!m_mark)
        return;
    const QTime pressed = ApplicationClock::currentDisplayTime().time();
    if (!SystemInformation::getInstance()->softwareIsCu) {
        m_mark->writeValue(m_mark->currentIndex());
        return;
    }
    if (!SerializationController::getInstance()->isCommsToTH35Ok()) {
        qDebug().noquote() << QStringLiteral("Manual mark of %1 not sent: no communication with the junction box")
                                  .arg(timeText(pressed));
        Mark refused;
        refused.pressed = pressed;
        refused.refused = true;
        notMade(refused);
        say();
        return;
    }
    // The value means nothing: the one held goes, and nothing here changes.
    const QString text = m_mark->writeValue(m_mark->currentIndex());
    if (text.isEmpty())
        return;
    Mark sent;
    sent.pressed = pressed;
    sent.text = text;
    m_waiting.append(sent);
    if (!m_deadline->isActive())
        m_deadline->start();
}

void ManualMarkOrder::textTaken(const QString &text)
{
    for (int i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).text == text) {
            m_waiting.removeAt(i);
            if (m_waiting.isEmpty())
                m_deadline->stop();
            return;
        }
    }
    for (int i = 0; i < m_notMade.size(); ++i) {
        const Mark &mark = m_notMade.at(i);
        if (mark.refused || mark.text != text)
            continue;
        qDebug().noquote() << QStringLiteral("Manual mark of %1 acknowledged by the junction box after it was said "
                                             "not made: the box has made it")
                                  .arg(timeText(mark.pressed));
        const bool said = mark.said;
        m_notMade.removeAt(i);
        if (said)
            say();
        return;
    }
}

void ManualMarkOrder::textNotTaken(const QString &text)
{
    for (int i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).text == text) {
            notMade(m_waiting.takeAt(i));
            if (m_waiting.isEmpty())
                m_deadline->stop();
            say();
            return;
        }
    }
}

void ManualMarkOrder::deadlineTick()
{
    bool passed = false;
    for (int i = 0; i < m_waiting.size();) {
        if (++m_waiting[i].ticks <= DeadlineTicks) {
            ++i;
            continue;
        }
        const Mark mark = m_waiting.takeAt(i);
        qDebug().noquote() << QStringLiteral("Manual mark of %1 got no answer from the junction box")
                                  .arg(timeText(mark.pressed));
        notMade(mark);
        passed = true;
    }
    if (m_waiting.isEmpty())
        m_deadline->stop();
    if (passed)
        say();
}

void ManualMarkOrder::notMade(Mark mark)
{
    mark.said = true;
    m_notMade.append(mark);
    while (m_notMade.size() > MaxRemembered)
        m_notMade.removeFirst();
}

QString ManualMarkOrder::notMadeText() const
{
    QStringList times;
    bool refused = false;
    for (const Mark &mark : m_notMade) {
        if (!mark.said)
            continue;
        times << timeText(mark.pressed);
        refused = refused || mark.refused;
    }
    if (times.isEmpty())
        return QString();
    const bool one = times.size() == 1;
    QString why;
    if (refused)
        why = QStringLiteral("No communication with the junction box.");
    else
        why = one ? QStringLiteral("The junction box did not confirm the mark.")
                  : QStringLiteral("The junction box did not confirm the marks.");
    QString what;
    if (one)
        what = QStringLiteral("The mark of %1 was not made.").arg(times.first());
    else if (times.size() <= 3)
        what = QStringLiteral("The marks of %1 and %2 were not made.")
                   .arg(times.mid(0, times.size() - 1).join(QStringLiteral(", ")), times.last());
    else
        what = QStringLiteral("%1 marks, from %2 to %3, were not made.")
                   .arg(times.size())
                   .arg(times.first(), times.last());
    return why + QLatin1Char('\n') + what;
}

void ManualMarkOrder::say()
{
    const QString text = notMadeText();
    if (!m_box) {
        if (!text.isEmpty())
            qDebug().noquote() << QStringLiteral("No message box to say: ") + text;
        return;
    }
    // Taken back, not cancelled: what it said is said again, or is no longer so.
    m_box->withdraw(this);
    if (text.isEmpty())
        return;
    m_box->ask(this, text, QStringLiteral("x"), 0, {}, [this] { sayingEnded(); });
}

void ManualMarkOrder::sayingEnded()
{
    // A refused press has nothing to be confirmed by; the others are kept
    // for an acknowledgement that comes late.
    for (int i = 0; i < m_notMade.size();) {
        if (m_notMade.at(i).refused) {
            m_notMade.removeAt(i);
            continue;
        }
        m_notMade[i].said = false;
        ++i;
    }
}
