/*
 * Steps through a chain of ping states and turns the device's measurements into binary records.
 * Requests set channel flags and move the chain on if it is idle; otherwise the state timer does
 * so through goToNextPingingState. Parameters are only stored and marked due when set, then
 * written just before the next ping of their channel. The upload methods signal the end of the
 * ping, read the data and emit it behind a header built from the parameters last written.
 * startThread moves the controller and its device to one thread shared across the process.
 */
#include "devices/echosounderspi_controller.h"

#include "app/watchdogsingletonwrapper.h"
#include "devices/abstractpingingstate.h"
#include "devices/tq517_spi_device.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

namespace {

const char SpiThreadName[] = "KVD420 SPI thread";
const uint SpiThreadKickMs = 1000;
const uint SpiThreadTimeoutMs = 10000;

QThread *s_spiThread = nullptr;

QThread *spiThread()
{
    if (!s_spiThread) {
        s_spiThread = new QThread;
        s_spiThread->setObjectName(QString::fromLatin1(SpiThreadName));
        QThread *thread = s_spiThread;
        // The QThread object belongs to the thread that created it, not to the one it runs. The
        // direct connection makes the unregistering happen in the ending thread at once, without
        // waiting for an event loop elsewhere.
        QObject::connect(thread, &QThread::finished, thread,
                         [thread] { WatchdogSingletonWrapper::getInstance()->unregisterThread(thread); },
                         Qt::DirectConnection);
    }
    return s_spiThread;
}

// Writes the low 16 bits, low byte first: 1000 is 0x03E8 and becomes E8 03. Higher bits are lost,
// so 70000 would be stored as 4464.
void appendWord(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

} // namespace

EchosounderSPI_Controller::EchosounderSPI_Controller(QObject *parent)
    : QObject(parent),
      m_parameterTimer(new QTimer(this)),
      m_state(new IdleState(this)),
      m_stateTimer(new QTimer(this)),
      m_muteCheckTimer(new QTimer(this))
{
    // The timers are children of the controller, so moveToThread takes them along. This one
    // repeats; the other two fire once per start.
    m_parameterTimer->setObjectName(QStringLiteral("parameterTimer"));
    m_parameterTimer->setInterval(defaultParameterPeriodMs);
    connect(m_parameterTimer, &QTimer::timeout, this, &EchosounderSPI_Controller::updateParamsTimerTimeout);
    m_parameterTimer->start();

    m_stateTimer->setObjectName(QStringLiteral("stateTimer"));
    m_stateTimer->setSingleShot(true);
    m_stateTimer->setInterval(m_delayTime);
    connect(m_stateTimer, &QTimer::timeout, this, &EchosounderSPI_Controller::goToNextPingingState);

    m_muteCheckTimer->setObjectName(QStringLiteral("muteCheckTimer"));
    m_muteCheckTimer->setSingleShot(true);
    m_muteCheckTimer->setTimerType(Qt::PreciseTimer);
    m_muteCheckTimer->setInterval(defaultMuteCheckMs);
    connect(m_muteCheckTimer, &QTimer::timeout, this, &EchosounderSPI_Controller::checkMute);
}

EchosounderSPI_Controller::~EchosounderSPI_Controller()
{
    delete m_device.data();
    delete m_state;
    // This runs in the SPI thread itself, so it can only be asked to end.
    if (s_spiThread && s_spiThread->isRunning())
        s_spiThread->quit();
}

// Call this from the thread the controller lives in, since Qt lets an object be moved only from
// its own thread. The controller must have no parent, because an object with a parent cannot be
// moved; the device is detached from its parent for the same reason. A device set later is not
// moved by this call.
void EchosounderSPI_Controller::startThread()
{
    QThread *thread = spiThread();
    moveToThread(thread);
    if (m_device) {
        m_device->setParent(nullptr);
        m_device->moveToThread(thread);
    }
    // The thread may already be running for another controller.
    if (!thread->isRunning())
        thread->start(QThread::HighestPriority);
    WatchdogSingletonWrapper::getInstance()->registerThread(thread, SpiThreadKickMs, SpiThreadTimeoutMs,
                                                            QString::fromLatin1(SpiThreadName));
    if (m_device)
        m_device->setup(-1, -1, -1, -1, -1);
}

// The controller owns the device and deletes the previous one. Setting the same pointer again must
// return early, or the device would be deleted and then kept.
void EchosounderSPI_Controller::setDevice(TQ517_SPI_Device *device)
{
    if (m_device == device)
        return;
    delete m_device.data();
    m_device = device;
}

TQ517_SPI_Device *EchosounderSPI_Controller::device() const
{
    return m_device.data();
}

bool EchosounderSPI_Controller::hasDevice() const
{
    if (m_device)
        return true;
    qDebug().noquote() << QStringLiteral("EchosounderSPI_Controller: no SPI device set!");
    return false;
}

void EchosounderSPI_Controller::startStateTimer()
{
    // Passing the delay here makes a changed delay count from the next start.
    m_stateTimer->start(m_delayTime);
}

void EchosounderSPI_Controller::pingChannel1()
{
    // Due parameters go to the device before the ping is started, so that this ping already uses
    // them.
    if (m_parametersDue1)
        updateSensorParamaters(0);
    emit pingStarting();
    if (hasDevice())
        m_device->startPing(0);
}

void EchosounderSPI_Controller::pingChannel2()
{
    if (m_parametersDue2)
        updateSensorParamaters(1);
    emit pingStarting();
    if (hasDevice())
        m_device->startPing(1);
}

void EchosounderSPI_Controller::pingBothChannels()
{
    if (m_parametersDue1)
        updateSensorParamaters(0);
    if (m_parametersDue2)
        updateSensorParamaters(1);
    emit pingStarting();
    // A single start with -1 replaces separate starts for 0 and 1.
    if (hasDevice())
        m_device->startPing(-1);
}

void EchosounderSPI_Controller::setMeasurementExpectedLength(int measurementExpectedLength, int ch_number)
{
    if (ch_number == 1)
        m_expectedLength1 = measurementExpectedLength;
    else
        m_expectedLength2 = measurementExpectedLength;
}

void EchosounderSPI_Controller::setDelayTime(int delayTime)
{
    m_delayTime = delayTime;
}

// Only stores the values; nothing reaches the device until updateSensorParamaters runs. Channel 0
// is the first, and any other number selects the second.
void EchosounderSPI_Controller::channelSetParameters(int channelNumber, int frequency, int pulseWidth,
                                                     int outputPower, int gain, int startingPosition,
                                                     int numberOfPoints, int samplingResolutin, int ultrasonicSpeed,
                                                     int rangeIndex, int capacitor)
{
    const int channel = channelNumber == 0 ? 0 : 1;
    ChannelParameters &p = m_parameters[channel];
    p.frequency = frequency;
    p.pulseWidth = pulseWidth;
    p.outputPower = outputPower;
    p.gain = gain;
    p.startingPosition = startingPosition;
    p.numberOfPoints = numberOfPoints;
    p.samplingResolution = samplingResolutin;
    p.ultrasonicSpeed = ultrasonicSpeed;
    p.rangeIndex = rangeIndex;
    p.capacitor = capacitor;
    (channel == 0 ? m_parametersDue1 : m_parametersDue2) = true;
}

void EchosounderSPI_Controller::updateSensorParamaters(int channelNumber)
{
    const int channel = channelNumber == 0 ? 0 : 1;
    (channel == 0 ? m_parametersDue1 : m_parametersDue2) = false;
    const ChannelParameters &p = m_parameters[channel];
    // Kept apart from m_parameters, which may be changed before the upload. buildRecord reads this
    // copy, so the header describes the values in force for the ping.
    m_written[channel] = p;
    if (hasDevice())
        m_device->setParameters(channel, p.frequency, p.pulseWidth, p.outputPower, p.gain, p.startingPosition,
                                p.numberOfPoints, p.samplingResolution, p.ultrasonicSpeed, p.capacitor);
    // The range index goes out with the signal only; the device is not given it.
    emit sensorParametersUpdated(channel, p.frequency, p.pulseWidth, p.outputPower, p.gain, p.startingPosition,
                                 p.numberOfPoints, p.samplingResolution, p.ultrasonicSpeed, p.rangeIndex,
                                 p.capacitor);
}

// Marks both channels for a periodic rewrite, but leaves the writing to the next ping instead of
// doing it when the timer fires.
void EchosounderSPI_Controller::updateParamsTimerTimeout()
{
    m_parametersDue1 = true;
    m_parametersDue2 = true;
}

bool EchosounderSPI_Controller::isIdleState() const
{
    return dynamic_cast<IdleState *>(m_state) != nullptr;
}

void EchosounderSPI_Controller::scheduleMuteCheck()
{
    // Starting a running timer restarts it, so requests close together lead to one check after the
    // last of them.
    m_muteCheckTimer->start();
}

void EchosounderSPI_Controller::checkMute()
{
    // The flags are read when the timer fires, so a channel switched on in the meantime suppresses
    // the confirmation.
    if (!m_ch1On && !m_ch2On && !m_singlePing1 && !m_singlePing2)
        emit muteConfirmed(true);
}

void EchosounderSPI_Controller::setTransducerMeasurementOnOff(bool on_off_state, int channel_number)
{
    (channel_number == 0 ? m_ch1On : m_ch2On) = on_off_state;
    // The flag is already set when next() runs. Outside idle, the chain is left to move on by
    // itself.
    if (isIdleState())
        goToNextPingingState();
    if (!m_ch1On && !m_ch2On)
        scheduleMuteCheck();
}

// While a ping cycle is under way only the flag is set, and neither the mute signal nor a state
// change happens here.
void EchosounderSPI_Controller::startSinglePing(int ch_number)
{
    (ch_number == 0 ? m_singlePing1 : m_singlePing2) = true;
    if (!isIdleState())
        return;
    emit muteConfirmed(false);
    scheduleMuteCheck();
    goToNextPingingState();
}

// Successive calls ask for channels 0, 1, 0 and so on. The toggle advances even if the chain is
// busy.
void EchosounderSPI_Controller::startSequencedSinglePing()
{
    // One toggle for the whole process, as a shared single-ping button has.
    static bool secondChannelNext = false;
    const int channel = secondChannelNext ? 1 : 0;
    secondChannelNext = !secondChannelNext;
    startSinglePing(channel);
}

void EchosounderSPI_Controller::setPingingMultiplexed(bool is_muxed)
{
    m_pingingMultiplexed = is_muxed;
}

void EchosounderSPI_Controller::setUseWaitState(bool v)
{
    m_useWaitState = v;
}

// Tries up to five times and stops at the first success. After five failures the data of the last
// attempt is still emitted, so receivers cannot tell from the signal that reading failed.
void EchosounderSPI_Controller::readAdditionalData()
{
    if (!hasDevice())
        return;
    QByteArray data;
    bool ok = false;
    for (int attempt = 0; attempt < 5 && !ok; ++attempt)
        data = m_device->readAdditionalData(&ok);
    emit receivedAdditionalData(data);
}

void EchosounderSPI_Controller::resetTransceiver()
{
    // Without a device the reset is not attempted and false is signalled.
    const bool success = hasDevice() && m_device->resetTransceiver();
    emit transceiverResetSignal(success);
}

void EchosounderSPI_Controller::ch1UploadData()
{
    emit pingFinished();
    uploadChannel(0);
}

void EchosounderSPI_Controller::ch2UploadData()
{
    // Multiplexed, channel 1's upload has already told the end of this ping.
    if (!(m_pingingMultiplexed && m_ch1On))
        emit pingFinished();
    uploadChannel(1);
}

void EchosounderSPI_Controller::uploadChannel(int channel)
{
    if (!hasDevice())
        return;
    bool ok = false;
    const QByteArray data = m_device->readMeasurement(channel, &ok);
    // A failed read emits no record and marks the channel's parameters due, so they are written
    // again before its next ping.
    if (!ok) {
        (channel == 0 ? m_parametersDue1 : m_parametersDue2) = true;
        return;
    }
    emit recievedBinaryMessage(buildRecord(channel, data), channel);
}

// The header is 36 bytes: the 6-character marker, two FF bytes, two zeros, eight 16-bit words, 'A'
// with a zero, and eight more zeros. The second channel is told apart by 1000 added to the
// frequency: 200 is stored as 1200, bytes B0 04.
QByteArray EchosounderSPI_Controller::buildRecord(int channel, const QByteArray &data) const
{
    const ChannelParameters &p = m_written[channel];
    QByteArray record;
    record.reserve(recordHeaderLength + data.size());
    record.append("$NLRD,");
    record.append(char(0xFF)).append(char(0xFF));
    record.append(2, '\0');
    appendWord(record, channel == 0 ? p.frequency : p.frequency + 1000);
    for (int value : {p.pulseWidth, p.outputPower, p.gain, p.startingPosition, p.numberOfPoints,
                      p.samplingResolution, p.ultrasonicSpeed})
        appendWord(record, value);
    record.append('A').append('\0');
    record.append(8, '\0');
    record.append(data);
    return record;
}

// next() must return a new heap object, since the old state is deleted here. m_state is replaced
// before enter(), so isIdleState called from within enter() answers for the new state. The old
// state is deleted last.
void EchosounderSPI_Controller::goToNextPingingState()
{
    AbstractPingingState *old = m_state;
    m_state = old->next();
    m_state->enter();
    delete old;
}

// With the wait state off, the given state comes back unchanged.
AbstractPingingState *EchosounderSPI_Controller::wrapInWaitState(AbstractPingingState *state)
{
    if (m_useWaitState)
        return new EmptyWaitState(this, state);
    return state;
}
