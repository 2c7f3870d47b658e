#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class NmeaMessage;
class SignalEmitter;
class TmpPortsSetupAdapter;

// Base of every sentence handler: one per formatter, owning one sentence object
// of its class. It moves fields by property name between sentences and its data
// objects, keeps the last received sentence in pass-through mode and asks for
// output through the class-level hub, on the ports enabled for its formatter.
//
// A catalogue handler passes its formatter and flags to this constructor:
//
//     HandlerDpt::HandlerDpt(QObject *parent)
//         : NmeaHandler(NmeaData::getInstance(), QStringLiteral("DPT"), true, parent)
//     {
//     }
//
// and enters the registry with one NmeaHandlerRegistration row in its .cpp.
class NmeaHandler : public QObject
{
    Q_OBJECT

public:
    NmeaHandler(QObject *dataObject, const QString &formatter, bool periodicOutput,
                QObject *parent = nullptr, bool proprietary = false, bool noTalker = false);
    ~NmeaHandler() override;

    virtual void handleReceivedMessage(NmeaMessage *received);
    virtual void prepareOutgoingMessage(NmeaMessage *message);
    virtual QStringList getGroupSentences();
    virtual QStringList getSentencesToSend();

    void copyMessageToData(NmeaMessage *received);
    void copyDataToMessage(NmeaMessage *message);

    void sendMessageOfTypeOverEnabledPorts();
    void sendPreparedMessageOverEnabledPorts(const QString &completeSentence);
    void sendPreparedMessageListWithCustomDestinationSfi(const QList<QString> &completeSentences);
    void sendPreparedMessageToConnectedDevices(const QString &completeSentence);

    // Enabled when the port setup switches the formatter on there, or the port
    // is one of the handler's extra output ports.
    bool isEnabledOnPort(int port) const;

    void setPassThrough();
    bool isPassThrough() const { return m_passThrough; }
    QString getFormatter() const { return m_formatter; }
    QString getTalker() const { return m_talker; }
    bool isProprietary() const { return m_proprietary; }
    bool isPeriodicOutput() const { return m_periodicOutput; }
    void setPeriodicOutput(bool periodicOutput) { m_periodicOutput = periodicOutput; }
    int getPeriod() const { return m_period; }
    void setPeriod(int period) { m_period = period; }
    int getPeriodCounter() const { return m_periodCounter; }
    void incrementPeriodCounter() { ++m_periodCounter; }
    void resetPeriodCounter() { m_periodCounter = 0; }
    bool isMultiSentence() const { return m_multiSentence; }
    bool isMessageValid() const { return m_messageValid; }
    bool isAlertForwarding() const { return m_alertForwarding; }

    QObject *getDataObject() const { return m_dataObject; }
    void setDataObject(QObject *dataObject) { m_dataObject = dataObject; }
    QObject *getOutputDataObject() const { return m_outputDataObject; }
    void setOutputDataObject(QObject *dataObject) { m_outputDataObject = dataObject; }

    // The handler's own sentence object; null when the factory knows no class
    // for its talker and formatter.
    NmeaMessage *getMessage() const { return m_message; }
    // Fields text of the last received sentence, kept in pass-through mode.
    QString getStoredSentence() const { return m_storedSentence; }

    QList<int> getExtraOutputPorts() const { return m_extraOutputPorts; }
    void addExtraOutputPort(int port);
    void removeExtraOutputPort(int port);
    void setExtraOutputPorts(const QList<int> &ports);

    // The sentence hub: handlers ask for output through its signals.
    static SignalEmitter *getSignalEmitter();
    static void setPortSentenceSetup(TmpPortsSetupAdapter *setup);
    static TmpPortsSetupAdapter *getPortSentenceSetup();

signals:
    void forwardMessage(QString message, QString source);
    void validMessageReceived();

public slots:
    void sendAlertMessageContents(QList<QString> messages_contents, QString alert_sfi);

protected:
    // The six alert handlers switch this on right after the base is built.
    void setAlertForwarding(bool alertForwarding) { m_alertForwarding = alertForwarding; }
    void setMultiSentence(bool multiSentence) { m_multiSentence = multiSentence; }
    void setMessageValid(bool valid) { m_messageValid = valid; }
    void keepReceivedSentence(NmeaMessage *received);

private slots:
    void validityTimerTimeout();

private:
    // Ports below this are considered; 0 without a port setup.
    int numberOfPorts() const;

    bool m_passThrough = false;
    QObject *m_dataObject;
    QObject *m_outputDataObject;
    const QString m_formatter;
    const bool m_noTalker;
    bool m_periodicOutput;
    int m_period = 1;
    int m_periodCounter = 0;
    const bool m_proprietary;
    bool m_alertForwarding = false;
    int m_validityCounter = 0;
    int m_validityLimit = 10;
    QString m_talker;
    QString m_storedSentence;
    NmeaMessage *m_message = nullptr;
    bool m_multiSentence = false;
    QList<int> m_extraOutputPorts;
    bool m_messageValid = true;

    static TmpPortsSetupAdapter *s_portSentenceSetup;
};
