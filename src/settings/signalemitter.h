#pragma once

#include "nmea/port.h"
#include "presentation/enumbuttondir.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ValuePropertyInfo;
class EnumPropertyInfo;
class BottomBarInfo;
class RuntimeButtonInfo;

// A signal-only object shared by a whole family of classes as their hub: any
// member emits on it and the application wires it once at start-up. Every hub
// carries every signal; each family uses only its own.
class SignalEmitter : public QObject
{
    Q_OBJECT

public:
    explicit SignalEmitter(QObject *parent = nullptr);

signals:
    void signalEmitString(QString string);
    void signalMarkString(QString mark);
    void signalSerializedSetupAndDestinationSfis(QString serialized_setup, QStringList destination_sfis);
    void signalNmeaMessageTypeAndPortAndId(QString type, Port port, QString id);
    void signalTypeAndCompleteNmeaMessageAndPort(QString type, QString message, Port port,
                                                 bool to_connected_devices);
    void signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(QString type,
                                                                      QList<QString> complete_messages,
                                                                      Port port, QString id,
                                                                      QString destination_sfi);
    void signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(QString type,
                                                                       QList<QString> complete_messages,
                                                                       Port port, QString id,
                                                                       QString destination_sfi);
    void signalButtonOfValuePropertyInfoPressed(ValuePropertyInfo *property_info);
    void signalButtonOfValuePropertyInfoReleased(ValuePropertyInfo *property_info);
    void signalButtonOfEnumPropertyInfoPressed(EnumPropertyInfo *property_info, EnumButtonDir dir);
    void signalButtonOfEnumPropertyInfoReleased(EnumPropertyInfo *property_info, EnumButtonDir dir);
    void signalBottomBarPressed(BottomBarInfo *button_info);
    void signalBottomBarReleased(BottomBarInfo *button_info);
    void signalRuntimeButtonPressed(RuntimeButtonInfo *button_info);
    void signalRuntimeButtonReleased(RuntimeButtonInfo *button_info);
    void signalForwardEpvCommand(int epv_command, QString value);
};

// The hubs of the property-info and button-info families of the settings
// screens: one process-wide instance each, never deleted.
SignalEmitter *propertyInfoSignalEmitter();
SignalEmitter *buttonSignalEmitter();
