#pragma once

#include "nmea/nmeaerrortype.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeamessagepool.h"
#include "nmea/port.h"

#include <QObject>
#include <QString>

#include <memory>

class CommunicationForwardingController;
class ListOfSfisOnNetwork;
class NmeaHandlerContainer;
class NmeaMessage;
class SerialSensorCommunication;

// The receive pipeline of every group that is not unit-to-unit settings
// traffic: forwards raw sentences where the forwarding table asks, checks each
// sentence, counts faulty ones per port, reports heartbeats and hands each
// sentence object to its handler. One faulty sentence keeps the whole group
// from the handlers. Also wraps sentences to send as one-sentence groups.
class ExternalNmeaController : public QObject
{
    Q_OBJECT

public:
    explicit ExternalNmeaController(QObject *parent = nullptr);
    ~ExternalNmeaController() override;

    // Not owned; may stay null, then nothing is forwarded or monitored.
    void setCommunicationForwardingController(CommunicationForwardingController *forwarder);
    // Not owned.
    void setSerialSensor(SerialSensorCommunication *sensor);
    // The registry to look handlers up in; the process's own when none is set.
    void setHandlerContainer(NmeaHandlerContainer *container);
    // Whose paired source SFI gives the talker of sentences built without
    // one; the process's own list when none is set.
    void setListOfSfis(ListOfSfisOnNetwork *sfis);

signals:
    void messageReadyForSending(NmeaGroupInfo group_info);
    void nmeaGroupReadyToBeSentOverSerialPort(NmeaGroupInfo group_info);

public slots:
    void handleReceivedNmeaList(NmeaGroupInfo nmea_group_info);
    NmeaGroupInfo sendPreparedNmeaMessageOverPort(QString complete_message, Port port, QString id = QString());
    // A group without sentences, with a debug line, when no sentence class or
    // no handler serves the talker and formatter.
    NmeaGroupInfo sendNmeaMessageOfTypeOverPort(QString type, Port port, QString id = QString());

private:
    NmeaHandlerContainer *handlerContainer() const;
    void forwardRawSentences(const NmeaGroupInfo &group);
    void monitorInput(Port port, const QString &sentence, int status);
    void recordError(NmeaErrorType kind, Port port, const QString &sentence);
    void logInputMessage(Port port, const QString &sentence);
    // Null when the factory knows no class or the class throws.
    NmeaMessage *createMessage(const QString &talker, const QString &formatter);
    // The same, from the run's pool: objects of one run are reused by the next.
    // sender names who sent the sentence in a failure's line.
    NmeaMessagePool::Lease receivedMessage(QStringView talker, QStringView formatter, const QString &sender);
    // The talker of a sentence built without one.
    QString ownTalker() const;

    CommunicationForwardingController *m_forwarder = nullptr;
    SerialSensorCommunication *m_serialSensor = nullptr;
    NmeaHandlerContainer *m_handlerContainer = nullptr;
    ListOfSfisOnNetwork *m_sfis = nullptr;
    std::unique_ptr<NmeaMessagePool> m_pool;
};
