#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class AbstractPingingState;
class QThread;
class QTimer;
class TQ517_SPI_Device;

// Drives a two-channel transceiver over SPI: keeps each channel's parameters,
// pings one channel, the other or both, uploads each ping's echo data as a
// binary record and refreshes the parameters periodically. A small machine of
// state objects lets one channel ping while the other's data is collected.
//
// Everything runs in the one SPI thread; other threads reach it only through
// queued connections.
class EchosounderSPI_Controller : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultDelayTimeMs = 1000;
    static constexpr int defaultParameterPeriodMs = 5000;
    static constexpr int defaultMuteCheckMs = 3;
    static constexpr int recordHeaderLength = 36;

    explicit EchosounderSPI_Controller(QObject *parent = nullptr);
    ~EchosounderSPI_Controller() override;

    // Moves this controller and its device into the SPI thread and starts it.
    void startThread();

    // Takes ownership.
    void setDevice(TQ517_SPI_Device *device);
    TQ517_SPI_Device *device() const;
    bool isPingingMultiplexed() const { return m_pingingMultiplexed; }
    int delayTime() const { return m_delayTime; }

    void startStateTimer();
    void pingChannel1();
    void pingChannel2();
    void pingBothChannels();

public slots:
    void setMeasurementExpectedLength(int measurementExpectedLength, int ch_number);
    void setDelayTime(int delayTime);
    void channelSetParameters(int channelNumber, int frequency, int pulseWidth, int outputPower, int gain,
                              int startingPosition, int numberOfPoints, int samplingResolutin, int ultrasonicSpeed,
                              int rangeIndex, int capacitor);
    void setTransducerMeasurementOnOff(bool on_off_state, int channel_number);
    void startSinglePing(int ch_number);
    void startSequencedSinglePing();
    void setPingingMultiplexed(bool is_muxed);
    void setUseWaitState(bool v);
    void readAdditionalData();
    void resetTransceiver();

signals:
    void recievedBinaryMessage(QByteArray message, int ch_number);
    void receivedMessage(QByteArray message);
    void commandExecutionFailed(QString command);
    void sensorCommunicationProblem();
    void sensorParametersUpdated(int channelNumber, int frequency, int pulseWidth, int outputPower, int gain,
                                 int startingPosition, int numberOfPoints, int samplingResolution,
                                 int ultrasonicSpeed, int rangeIndex, int capacitor);
    void receivedAdditionalData(QByteArray data);
    void transceiverResetSignal(bool success);
    void pingStarting();
    void pingFinished();
    void muteConfirmed(bool is_muted);

private slots:
    void ch1UploadData();
    void ch2UploadData();
    void updateSensorParamaters(int channelNumber);
    void goToNextPingingState();
    void updateParamsTimerTimeout();
    void checkMute();

private:
    friend class IdleState;
    friend class StartPingingCh1;
    friend class StartPingingCh2;
    friend class StartMuxedPinging;
    friend class UploadingCh1;
    friend class UploadingCh2;
    friend class WaitingToFinishMeasurement;
    friend class EmptyWaitState;

    struct ChannelParameters
    {
        int frequency = 0;
        int pulseWidth = 300;
        int outputPower = 400;
        int gain = 1;
        int startingPosition = 0;
        int numberOfPoints = 2500;
        int samplingResolution = 1;
        int ultrasonicSpeed = 1500;
        int rangeIndex = 0;
        int capacitor = 0;
    };

    bool isIdleState() const;
    void scheduleMuteCheck();
    bool hasDevice() const;
    void uploadChannel(int channel);
    QByteArray buildRecord(int channel, const QByteArray &data) const;
    AbstractPingingState *wrapInWaitState(AbstractPingingState *state);

    ChannelParameters m_parameters[2];
    // What the transceiver was last told per channel: the data it sends back
    // were measured with these, whatever has been set since.
    ChannelParameters m_written[2];
    int m_delayTime = defaultDelayTimeMs;
    int m_expectedLength1 = 5041;
    int m_expectedLength2 = 5041;
    bool m_ch1On = false;
    bool m_ch2On = false;
    QPointer<TQ517_SPI_Device> m_device;
    QTimer *m_parameterTimer;
    AbstractPingingState *m_state;
    bool m_pingingMultiplexed = false;
    bool m_ch1Pinging = false;
    bool m_ch2Pinging = false;
    bool m_uploadPending1 = false;
    bool m_uploadPending2 = false;
    bool m_singlePing1 = false;
    bool m_singlePing2 = false;
    bool m_parametersDue1 = false;
    bool m_parametersDue2 = false;
    bool m_useWaitState = false;
    bool m_idle = false;
    QTimer *m_stateTimer;
    QTimer *m_muteCheckTimer;
};
