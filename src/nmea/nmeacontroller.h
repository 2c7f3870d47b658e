#pragma once

#include "nmea/nmeagroupinfo.h"
#include "nmea/port.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class CommunicationForwardingController;
class ExternalNmeaController;
class NmeaHandlerContainer;
class NmeaParserClass;
class SerializationController;

// Where sentence groups change hands between the ports and the sentence
// processing. Received unit-to-unit groups go to the parser, all others to the
// receive pipeline; send requests of the handlers, the data root and the port
// forwarder become groups for the UDP transport or the serial ports. Groups
// for a serial port are logged before they leave; the transport logs what its
// socket took (unit-to-unit traffic is never logged).
//
// Standby is not state of the controller: the application connects the
// "InStandby" twins instead of the normal slots, and the twins pass on only a
// few formatters.
class NmeaController : public QObject
{
    Q_OBJECT

public:
    // Compared with the bare formatter, without "PVRL".
    static const QStringList standbyInputFormatters;
    static const QStringList standbyOutputFormatters;

    explicit NmeaController(QObject *parent = nullptr);

    NmeaParserClass *getNmeaParser() const { return m_parser; }
    ExternalNmeaController *getExternalNmeaController() const { return m_externalController; }
    // Not owned; may stay null, then nothing is forwarded or monitored.
    void setCommunicationForwardingController(CommunicationForwardingController *forwarder);
    // Rebuilt settings texts go to the dispatcher, and a damaged one makes it
    // pair again, since the peer does not resend acknowledged datagrams.
    void connectSettingsDispatcher(SerializationController *dispatcher);
    // The registry to build and hand sentences with; the process's own when none is set.
    void setHandlerContainer(NmeaHandlerContainer *container);

signals:
    void nmeaGroupReadyToBeSentOverUdp(NmeaGroupInfo group_info, bool to_internal_interface,
                                       QStringList destination_sfis);
    void nmeaGroupReadyToBeSentOverSerialPort(NmeaGroupInfo group_info);

private slots:
    void handleMessagesFromCuPorts(QStringList msg_list);
    void sendMessagesToCuPort(QStringList msg_list, int port);
    void simDataReceived(QString data);
    void logOutputMessageGroup(NmeaGroupInfo group_info);

public slots:
    void handleReceivedNmeaList(NmeaGroupInfo group_info);
    void sendPreparedStandardNmeaMessageOverPort(QString type, QString complete_message, Port port,
                                                 bool to_connected_devices, QString id = QString());
    void sendStandardNmeaMessageOfTypeOverPort(QString type, Port port, QString id = QString());
    void sendProprietaryNmeaList(QString data, QString formatter = QStringLiteral("PVRLAVG"),
                                 QStringList destination_sfis = QStringList());
    void sendPreparedStandardNmeaListWithCustomDestinationSFI(QString type, QList<QString> complete_messages,
                                                              Port port, QString id, QString destination_sfi);

    void handleReceivedNmeaListInStandby(NmeaGroupInfo nmea_group_info);
    void sendPreparedStandardNmeaMessageOverPortInStandby(QString type, QString complete_message, Port port,
                                                          bool to_connected_devices, QString id = QString());
    void sendStandardNmeaMessageOfTypeOverPortInStandby(QString type, Port port, QString id = QString());
    void sendProprietaryNmeaListInStandby(QString data, QString formatter = QStringLiteral("PVRLAVG"),
                                          QStringList destination_sfis = QStringList());
    void sendPreparedStandardNmeaListWithCustomDestinationSFIInStandby(QString type,
                                                                       QList<QString> complete_messages,
                                                                       Port port, QString id,
                                                                       QString destination_sfi);

    void sendPreparedAlertMessageOverPort(QString type, QList<QString> complete_messages, Port port, QString id,
                                          QString destination_sfi);
    void sendPreparedAlertMessageOverPortInStandby(QString type, QList<QString> complete_messages, Port port,
                                                   QString id, QString destination_sfi);

private:
    bool isOutputMonitored(Port port) const;
    void monitorOutput(Port port, const QList<QString> &sentences);
    // UDP groups go out for the ship network with the given flag and destinations.
    void emitGroup(const NmeaGroupInfo &group, bool to_connected_devices, const QStringList &destination_sfis);
    static void markNetworkAdministration(NmeaGroupInfo &group, const QString &type);

    ExternalNmeaController *m_externalController;
    NmeaParserClass *m_parser;
    CommunicationForwardingController *m_forwarder = nullptr;
};
