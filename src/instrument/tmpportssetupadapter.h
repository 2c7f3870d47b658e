#pragma once

#include "instrument/portsentencesets.h"

#include <QObject>
#include <QString>

class ESCommunicationsSetup;

// Read-only view over the port settings through which sentence handlers ask
// which formatter may leave on which port. Reads the settings on every call.
class TmpPortsSetupAdapter : public QObject
{
    Q_OBJECT

public:
    explicit TmpPortsSetupAdapter(ESCommunicationsSetup *communicationsSetup, QObject *parent = nullptr);

    bool isMessageEnabledOnPort(const QString &formatter, int port) const;
    int getNumberOfPorts() const;
    bool isInputMessageEnabled(const QString &formatter, int port) const;
    void setSentenceSetMode(int mode);

    // Fixed answers that do not depend on the settings.
    bool isNetworkPort(int port) const;
    bool isTagBlockPort(int port) const;
    bool isAcknowledgedPort(int port) const;
    bool isMulticastPort(int port) const;
    int getSendDelayOnPort(int port) const;
    int getSentenceGroupOfPort(int port) const;

private:
    ESCommunicationsSetup *m_communicationsSetup;
    PortSentenceSets m_sentenceSets;
};
