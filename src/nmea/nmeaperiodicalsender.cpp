/*
 * Collects the sentences of all periodic handlers that are due and requests them port by port
 * through the signal emitter. Each run first fills one list per port, then walks the lists,
 * sending heartbeat and depth sentences singly and the rest joined. The timer is single-shot and
 * each run starts it again at its end, so runs never pile up. Nothing is timed until
 * setPortsAdapter makes the first start.
 */
#include "nmea/nmeaperiodicalsender.h"

#include "instrument/esalertsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/port.h"
#include "settings/signalemitter.h"

#include <QTimer>
#include <QVector>

namespace {

struct OutgoingSentence
{
    // What the emitter is told the sentence is: the handler's formatter, with "PVRL" before it for
    // a proprietary one.
    QString type;
    QString sentence;
};

} // namespace

NmeaPeriodicalSender::NmeaPeriodicalSender(QObject *parent)
    : NmeaPeriodicalSender(parent, NmeaHandlerContainer::getInstance()->getAllHandlers())
{
}

NmeaPeriodicalSender::NmeaPeriodicalSender(QObject *parent, const QList<NmeaHandler *> &handlers)
    : QObject(parent),
      m_timer(new QTimer(this)),
      m_handlers(handlers),
      m_signalEmitter(NmeaHandler::getSignalEmitter())
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &NmeaPeriodicalSender::sendPeriodicalFromTimeout);
}

void NmeaPeriodicalSender::setPortsAdapter(TmpPortsSetupAdapter *portsAdapter)
{
    m_portsAdapter = portsAdapter;
    m_timer->start(m_period);
}

void NmeaPeriodicalSender::sendPeriodicalFromTimeout()
{
    sendPeriodicalMessages(0);
}

// Replaces the wait in progress by one of two periods, 2000 ms with the default period.
void NmeaPeriodicalSender::restartTimer()
{
    m_timer->start(2 * m_period);
}

void NmeaPeriodicalSender::sendPeriodicalMessages(int id)
{
    // Stops a pending timeout when the run was called directly; the start at the end sets the next
    // one.
    m_timer->stop();
    const int ports = m_portsAdapter ? m_portsAdapter->getNumberOfPorts() : 0;
    // Without an adapter there are no ports, so the run sends nothing but still restarts the
    // timer.
    QVector<QList<OutgoingSentence>> perPort(ports);

    for (NmeaHandler *handler : qAsConst(m_handlers)) {
        if (!handler || !handler->isPeriodicOutput())
            continue;
        const QList<int> extraPorts = handler->getExtraOutputPorts();
        QList<int> sendPorts;
        // Walking the port numbers rather than extraPorts drops ports beyond the setup's count and
        // takes a port listed twice only once.
        for (int port = 0; port < ports; ++port) {
            if (extraPorts.contains(port))
                sendPorts.append(port);
        }
        // This comes before the counter, so a handler without a usable port does not count
        // periods.
        if (sendPorts.isEmpty())
            continue;
        handler->incrementPeriodCounter();
        // With a period of 3 and a counter just reset to 0, two runs pass and the third sends; a
        // period of 1 or less sends on every run.
        if (handler->getPeriodCounter() < handler->getPeriod())
            continue;
        handler->resetPeriodCounter();
        const QString type = handler->isProprietary() ? QStringLiteral("PVRL") + handler->getFormatter()
                                                      : handler->getFormatter();
        const QStringList sentences =
            handler->isMultiSentence() ? handler->getGroupSentences() : handler->getSentencesToSend();
        for (int port : qAsConst(sendPorts)) {
            for (const QString &sentence : sentences)
                perPort[port].append({type, sentence});
        }
    }

    const bool heartbeatAsAlert = m_alertSetup && m_alertSetup->getAlertGroup() != 0;
    for (int port = 0; port < ports; ++port) {
        QList<QString> rest;
        QString restType;
        bool mixedTypes = false;
        for (const OutgoingSentence &outgoing : qAsConst(perPort.at(port))) {
            const bool heartbeat = outgoing.sentence.contains(QLatin1String("HBT"));
            if (heartbeat || outgoing.sentence.contains(QLatin1String("DPT"))) {
                // With an alert group set, a heartbeat on UDP leaves twice, first as an alert and
                // then as an ordinary sentence.
                if (heartbeat && port == UDP && heartbeatAsAlert)
                    emit m_signalEmitter->signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(
                        outgoing.type, {outgoing.sentence}, static_cast<Port>(port), QString(), QString());
                emit m_signalEmitter->signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(
                    outgoing.type, {outgoing.sentence}, static_cast<Port>(port), QString(), QString());
                // Keeps the sentence out of the joined list, which is sent after all the single
                // ones of this port.
                continue;
            }
            if (rest.isEmpty())
                restType = outgoing.type;
            else if (outgoing.type != restType)
                mixedTypes = true;
            rest.append(outgoing.sentence);
        }
        // A list of several handlers' sentences names no single type, so no
        // filter on a type can let it pass by mistake.
        if (!rest.isEmpty())
            emit m_signalEmitter->signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(
                mixedTypes ? QString() : restType, rest, static_cast<Port>(port), QString(), QString());
    }

    m_timer->start(id == 0 ? m_period : 2 * m_period);
}
