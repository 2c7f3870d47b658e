/*
 * Sets up the object's message type and implements its setters, which follow one pattern: store
 * first, then emit. A slot that reads the property back therefore gets the new value. There is no
 * comparison with the old value, so repeating the same text or number is signalled again.
 */
#include "instrument/escommunicationinformation.h"

ESCommunicationInformation::ESCommunicationInformation(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    // Assigned in the body, after the base constructor has run, so it replaces whatever header the
    // base may have left.
    typeHeader = QStringLiteral("Type_SetupCommsInfo");
    initPropertyValidity(true);
}

void ESCommunicationInformation::setCommsInfoOn(int value)
{
    m_commsInfoOn = value;
    emit CommsInfoOnChanged(value);
}

void ESCommunicationInformation::setChannelNumber(int value)
{
    m_channelNumber = value;
    emit ChannelNumberChanged(value);
}

void ESCommunicationInformation::setDataDirection(int value)
{
    m_dataDirection = value;
    emit DataDirectionChanged(value);
}

void ESCommunicationInformation::setDataFormat(int value)
{
    m_dataFormat = value;
    emit DataFormatChanged(value);
}

// Two equal texts in a row give two signals, so a listener can count arrivals and not just
// changes.
void ESCommunicationInformation::setCommsData(const QString &value)
{
    m_commsData = value;
    emit CommsDataChanged(value);
}

void ESCommunicationInformation::setAuxStates(int value)
{
    m_auxStates = value;
    emit AuxStatesChanged(value);
}

void ESCommunicationInformation::setCuPortsIn(const QString &value)
{
    m_cuPortsIn = value;
    emit CuPortsInChanged(value);
}

void ESCommunicationInformation::setCuPort1Out(const QString &value)
{
    m_cuPort1Out = value;
    emit CuPort1OutChanged(value);
}

void ESCommunicationInformation::setCuPort3Out(const QString &value)
{
    m_cuPort3Out = value;
    emit CuPort3OutChanged(value);
}
