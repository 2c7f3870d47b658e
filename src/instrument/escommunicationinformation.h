/*
 * Offers nine values as Qt properties, numbers for the monitor's selection and states and strings
 * for the data carried. A value can be changed in two ways: the ordinary setters notify listeners,
 * while the two assign methods change the field silently. Which one is used decides whether the
 * rest of the program hears of the change.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Working values of the communication monitor and of the port forwarding,
// exchanged with the JB as "Type_SetupCommsInfo" texts. The forwarders assign
// CommsData and CuPortsIn through assign*WithoutSignal before sending them.
class ESCommunicationInformation : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("CommsInfoOn", "type=runtime name=CommsInfoOn")
    Q_CLASSINFO("ChannelNumber", "type=runtime name=ChannelNumber defaultValue=0")
    Q_CLASSINFO("DataDirection", "type=runtime name=DataDirection defaultValue=0")
    Q_CLASSINFO("DataFormat", "type=runtime name=DataFormat defaultValue=0")
    Q_CLASSINFO("CommsData", "type=runtime name=CommsData")
    Q_CLASSINFO("AuxStates", "type=runtime name=AuxStates defaultValue=0")
    Q_CLASSINFO("CuPortsIn", "type=runtime name=CuPortsIn")
    Q_CLASSINFO("CuPort1Out", "type=runtime name=CuPort1Out")
    Q_CLASSINFO("CuPort3Out", "type=runtime name=CuPort3Out")
    Q_PROPERTY(int CommsInfoOn READ getCommsInfoOn WRITE setCommsInfoOn NOTIFY CommsInfoOnChanged)
    Q_PROPERTY(int ChannelNumber READ getChannelNumber WRITE setChannelNumber NOTIFY ChannelNumberChanged)
    Q_PROPERTY(int DataDirection READ getDataDirection WRITE setDataDirection NOTIFY DataDirectionChanged)
    Q_PROPERTY(int DataFormat READ getDataFormat WRITE setDataFormat NOTIFY DataFormatChanged)
    Q_PROPERTY(QString CommsData READ getCommsData WRITE setCommsData NOTIFY CommsDataChanged)
    Q_PROPERTY(int AuxStates READ getAuxStates WRITE setAuxStates NOTIFY AuxStatesChanged)
    Q_PROPERTY(QString CuPortsIn READ getCuPortsIn WRITE setCuPortsIn NOTIFY CuPortsInChanged)
    Q_PROPERTY(QString CuPort1Out READ getCuPort1Out WRITE setCuPort1Out NOTIFY CuPort1OutChanged)
    Q_PROPERTY(QString CuPort3Out READ getCuPort3Out WRITE setCuPort3Out NOTIFY CuPort3OutChanged)

public:
    // The default arguments make the class default-constructible, which Qt needs to register it as
    // a value type.
    explicit ESCommunicationInformation(QObject *parent = nullptr,
                                        const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only; the base refuses the copy.
    ESCommunicationInformation(const ESCommunicationInformation &other) : SetupSerializableClass(other) {}

    int getCommsInfoOn() const { return m_commsInfoOn; }
    void setCommsInfoOn(int value);
    int getChannelNumber() const { return m_channelNumber; }
    void setChannelNumber(int value);
    int getDataDirection() const { return m_dataDirection; }
    void setDataDirection(int value);
    int getDataFormat() const { return m_dataFormat; }
    void setDataFormat(int value);
    // Returned by value: QString shares its data until one side changes, so the copy is cheap and
    // a later assignment does not alter the text a caller already holds.
    QString getCommsData() const { return m_commsData; }
    void setCommsData(const QString &value);
    int getAuxStates() const { return m_auxStates; }
    void setAuxStates(int value);
    QString getCuPortsIn() const { return m_cuPortsIn; }
    void setCuPortsIn(const QString &value);
    QString getCuPort1Out() const { return m_cuPort1Out; }
    void setCuPort1Out(const QString &value);
    QString getCuPort3Out() const { return m_cuPort3Out; }
    void setCuPort3Out(const QString &value);

    // The forwarders store their buffered text here and send it themselves;
    // nothing on the sending side listens for it.
    void assignCommsDataWithoutSignal(const QString &value) { m_commsData = value; }
    // A reader of CuPortsIn gets the new text at once, but CuPortsInChanged stays silent. Anything
    // bound to the property goes on showing the old text until setCuPortsIn is called.
    void assignCuPortsInWithoutSignal(const QString &value) { m_cuPortsIn = value; }

signals:
    // The names must match the NOTIFY entries of the properties exactly, or moc rejects the class.
    // Each signal carries the new value, so a slot need not call the getter.
    void CommsInfoOnChanged(int value);
    void ChannelNumberChanged(int value);
    void DataDirectionChanged(int value);
    void DataFormatChanged(int value);
    void CommsDataChanged(QString value);
    void AuxStatesChanged(int value);
    void CuPortsInChanged(QString value);
    void CuPort1OutChanged(QString value);
    void CuPort3OutChanged(QString value);

private:
    // The numbers start at 0, which agrees with the defaultValue=0 given for four of the five;
    // CommsInfoOn has no default in its class-info. The strings start empty and have none either.
    int m_commsInfoOn = 0;
    int m_channelNumber = 0;
    int m_dataDirection = 0;
    int m_dataFormat = 0;
    QString m_commsData;
    int m_auxStates = 0;
    QString m_cuPortsIn;
    QString m_cuPort1Out;
    QString m_cuPort3Out;
};
