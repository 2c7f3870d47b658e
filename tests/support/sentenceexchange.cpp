/*
 * Pushes framed sentences into an ExternalNmeaController and listens on NmeaHandler's signal
 * emitter for what is to be sent. Single sentences and lists both end up in m_sent, and lists also
 * in m_lists with their grouping intact. The port sentence setup is registered statically, so two
 * exchanges alive at once would replace each other's.
 */
#include "support/sentenceexchange.h"

#include "instrument/escommunicationssetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandler.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"

SentenceExchange::SentenceExchange()
    : m_communications(new ESCommunicationsSetup(nullptr, QStringLiteral("CommunicationsSetup")))
{
    // The defaults are filled in before the adapter wraps the setup, and the adapter is registered
    // before the controller is built, so the controller never starts without a port setup.
    m_communications->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_adapter.reset(new TmpPortsSetupAdapter(m_communications.get()));
    NmeaHandler::setPortSentenceSetup(m_adapter.get());
    m_controller.reset(new ExternalNmeaController());

    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    connect(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort, this,
            [this](QString type, QString message, Port port, bool) { m_sent.append({type, message, port}); });
    connect(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI, this,
            [this](QString type, QList<QString> messages, Port port, QString, QString) {
                // A list of two messages adds one entry to m_lists and two to m_sent.
                m_lists.append(messages);
                for (const QString &message : qAsConst(messages))
                    m_sent.append({type, message, port});
            });
}

SentenceExchange::~SentenceExchange()
{
    // Runs before the members are destroyed, so the handlers are not left pointing at a deleted
    // adapter.
    NmeaHandler::setPortSentenceSetup(nullptr);
}

QString SentenceExchange::framed(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

void SentenceExchange::receive(const QString &body, const QString &sourceSfi, Port port)
{
    // Each call delivers a group of exactly one sentence.
    m_controller->handleReceivedNmeaList(
        NmeaGroupInfo(sourceSfi, QStringList(), QStringList{framed(body)}, port, StandardMessage));
}

QStringList SentenceExchange::sentences() const
{
    QStringList texts;
    for (const Sent &sent : m_sent)
        texts.append(sent.sentence);
    return texts;
}

QStringList SentenceExchange::sentencesOfType(const QString &type) const
{
    QStringList texts;
    for (const Sent &sent : m_sent) {
        if (sent.type == type)
            texts.append(sent.sentence);
    }
    return texts;
}

void SentenceExchange::clear()
{
    // Forgets only the records; setup and controller carry on, so a test can look at one step at a
    // time.
    m_sent.clear();
    m_lists.clear();
}
