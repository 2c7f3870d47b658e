/*
 * Carries a restore order from the operator to the junction box and back. On a control unit
 * order() sends the text and keeps it in m_text, which doubles as the sign that an order waits;
 * textTaken then restores this unit, while textNotTaken or the deadline moves the order to
 * m_unanswered and refuses it. A restore seen on this unit meanwhile ends the wait through
 * restoreCarriedOut.
 */
#include "setup/restoreorder.h"

#include "app/systeminformation.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "settings/explicitwrite.h"
#include "settings/serializationcontroller.h"
#include "widgets/customdialog.h"

#include <QDebug>
#include <QTimer>

const QString RestoreOrder::WaitingText = QStringLiteral("Waiting for the junction box to confirm the restore...");
const QString RestoreOrder::NoLinkText =
    QStringLiteral("No communication with the junction box.\nNothing was restored and the system was not restarted.");
const QString RestoreOrder::NotTakenText =
    QStringLiteral("The junction box did not confirm the restore.\nNothing was restored and the system was not "
                   "restarted.");

namespace {

ESTH35Setup *th35()
{
    return ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

} // namespace

RestoreOrder::RestoreOrder(QObject *parent) : QObject(parent), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(20000);
    connect(m_deadline, &QTimer::timeout, this, &RestoreOrder::deadlinePassed);
    SerializationController *link = SerializationController::getInstance();
    connect(link, &SerializationController::textTakenByJunctionBox, this, &RestoreOrder::textTaken);
    connect(link, &SerializationController::textNotTakenByJunctionBox, this, &RestoreOrder::textNotTaken);
    ESTH35Setup *setup = th35();
    // Only a value of 1 counts as a restore; a property going back to 0 must not end the wait.
    const auto carried = [this](int v) {
        if (v == 1)
            restoreCarriedOut();
    };
    ExplicitWrite::connectCommand(setup, &ESTH35Setup::RestoreAllSetupsChanged, this, carried);
    ExplicitWrite::connectCommand(setup, &ESTH35Setup::RestoreAllSetupsExceptIOChanged, this, carried);
}

void RestoreOrder::order(const QString &property, CustomDialog *box)
{
    // With no box to wait for, the property is set first and then serialized without a value of
    // its own, unlike the control unit's call below, which passes 1.
    if (!SystemInformation::getInstance()->softwareIsCu) {
        carryOut(property);
        th35()->serializeSingleProperty(property);
        return;
    }
    // Kept before the checks below, so that the wait shown again, a refusal and a later withdrawal
    // all reach the box of the latest order.
    m_box = box;
    if (!m_text.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Restore ordered while one waits for the junction box; nothing sent: ")
                                  + property;
        showWaiting();
        return;
    }
    if (!SerializationController::getInstance()->isCommsToTH35Ok()) {
        refuse(NoLinkText);
        return;
    }
    m_property = property;
    // The request stays 0 here until the box has it: what it did not confirm
    // is not in force.
    m_text = th35()->serializeSingleProperty(property, 1);
    qDebug().noquote() << QStringLiteral("Restore ordered, waiting for the junction box: ") + m_text;
    m_deadline->start();
    showWaiting();
}

void RestoreOrder::showWaiting()
{
    if (m_box)
        m_box->ask(this, WaitingText, QStringLiteral("i"), QString(), QString(), 0, {});
}

void RestoreOrder::stopWaiting()
{
    // The text is the key here, so it must be stored before it is cleared. Ordering the same text
    // again later replaces its entry rather than adding one.
    m_unanswered.insert(m_text, m_property);
    m_text.clear();
    m_deadline->stop();
}

// Compares the text with the waiting order first, then with those given up. For example, an order
// that reaches the 20000 ms deadline moves to m_unanswered; if its acknowledgement comes
// afterwards, take() yields its property and removes it, so a repeated acknowledgement does
// nothing.
void RestoreOrder::textTaken(const QString &text)
{
    QString property;
    if (!m_text.isEmpty() && text == m_text) {
        property = m_property;
        // Cleared before carryOut, whose setter can lead back into restoreCarriedOut: with no text
        // waiting, that returns at once instead of filing the answered order as unanswered.
        m_text.clear();
        m_deadline->stop();
        qDebug().noquote() << QStringLiteral("Restore taken by the junction box: ") + text;
    } else if (m_unanswered.contains(text)) {
        // The box restores on it: so must this unit, whatever it said meanwhile.
        property = m_unanswered.take(text);
        qDebug().noquote() << QStringLiteral("Restore taken by the junction box after the wait for it ended: ") + text;
    } else {
        return;
    }
    if (m_box)
        m_box->withdraw(this);
    carryOut(property);
}

void RestoreOrder::textNotTaken(const QString &text)
{
    if (m_text.isEmpty() || text != m_text)
        return;
    // The box may still take it late, and restores then: so does this unit.
    stopWaiting();
    refuse(NotTakenText);
}

void RestoreOrder::deadlinePassed()
{
    if (m_text.isEmpty())
        return;
    qDebug().noquote() << QStringLiteral("Restore got no answer from the junction box: ") + m_text;
    stopWaiting();
    refuse(NotTakenText);
}

void RestoreOrder::restoreCarriedOut()
{
    if (m_text.isEmpty())
        return;
    // This unit restores and restarts anyway: the wait is over, nothing refused.
    qDebug().noquote() << QStringLiteral("Restore carried out while the order waited for the junction box: ") + m_text;
    stopWaiting();
    if (m_box)
        m_box->withdraw(this);
}

void RestoreOrder::carryOut(const QString &property)
{
    ESTH35Setup *setup = th35();
    // Lives until the function returns, so whichever setter is called runs within it.
    const ExplicitWrite operatorChoice(setup, property);
    if (property == QLatin1String("RestoreAllSetupsExceptIO"))
        setup->setRestoreAllSetupsExceptIO(1);
    else
        setup->setRestoreAllSetups(1);
}

void RestoreOrder::refuse(const QString &why)
{
    // The reason is copied because replace() changes its string in place; the log gets one line,
    // the message box keeps the line breaks.
    qDebug().noquote() << QStringLiteral("Restore refused: ") + QString(why).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_box)
        m_box->ask(this, why, QStringLiteral("x"), 0, {});
}
