/*
 * Steps two channels through pinging, waiting for the measurement, uploading and pinging again.
 * Each next() picks the successor from the controller's flags, and each enter() does the work of
 * its state. A pinging flag marks a running measurement; when that ends it turns into an
 * upload-pending flag, which the upload clears. Without multiplexing the channels take turns, one
 * uploading while the other measures; with multiplexing they measure together and upload
 * afterwards.
 */
#include "devices/abstractpingingstate.h"

#include "devices/echosounderspi_controller.h"

AbstractPingingState *IdleState::next()
{
    EchosounderSPI_Controller *c = m_controller;
    // Cleared even when nothing is wanted: the new IdleState sets it again in enter() and confirms
    // the mute once more.
    c->m_idle = false;
    const bool ch1Wanted = c->m_ch1On || c->m_singlePing1;
    const bool ch2Wanted = c->m_ch2On || c->m_singlePing2;
    if (!ch1Wanted && !ch2Wanted)
        return new IdleState(c);
    emit c->muteConfirmed(false);
    if (c->m_pingingMultiplexed)
        return c->wrapInWaitState(new StartMuxedPinging(c));
    // Channel 1 goes first when both are wanted; if channel 2 is switched on,
    // WaitingToFinishMeasurement starts it after channel 1 has finished.
    if (ch1Wanted)
        return c->wrapInWaitState(new StartPingingCh1(c));
    return c->wrapInWaitState(new StartPingingCh2(c));
}

void IdleState::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    c->m_ch1Pinging = false;
    c->m_ch2Pinging = false;
    c->m_uploadPending1 = false;
    c->m_uploadPending2 = false;
    // A single-ping request lasts until the machine is back in idle. If it were kept, the next
    // advance out of idle would ping again.
    c->m_singlePing1 = false;
    c->m_singlePing2 = false;
    c->m_idle = true;
    emit c->muteConfirmed(true);
}

AbstractPingingState *StartPingingCh1::next()
{
    EchosounderSPI_Controller *c = m_controller;
    // Data of channel 2 is uploaded while channel 1 measures. If an EmptyWaitState ran just
    // before, it has already uploaded the data and cleared the flag.
    if (c->m_uploadPending2)
        return new UploadingCh2(c);
    return new WaitingToFinishMeasurement(c);
}

void StartPingingCh1::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    // Set before the machine advances, because WaitingToFinishMeasurement tells by this flag which
    // channel it waited for.
    c->m_ch1Pinging = true;
    c->pingChannel1();
    c->startStateTimer();
    c->goToNextPingingState();
}

AbstractPingingState *StartPingingCh2::next()
{
    EchosounderSPI_Controller *c = m_controller;
    if (c->m_uploadPending1)
        return new UploadingCh1(c);
    return new WaitingToFinishMeasurement(c);
}

void StartPingingCh2::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    c->m_ch2Pinging = true;
    c->pingChannel2();
    c->startStateTimer();
    c->goToNextPingingState();
}

AbstractPingingState *StartMuxedPinging::next()
{
    return new WaitingToFinishMeasurement(m_controller);
}

void StartMuxedPinging::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    // In multiplexed mode a single-ping request for either channel pings both.
    if (c->m_singlePing1 || c->m_singlePing2 || (c->m_ch1On && c->m_ch2On)) {
        c->m_ch1Pinging = true;
        c->m_ch2Pinging = true;
        c->pingBothChannels();
    } else if (c->m_ch1On) {
        c->m_ch1Pinging = true;
        c->pingChannel1();
    } else if (c->m_ch2On) {
        c->m_ch2Pinging = true;
        c->pingChannel2();
    }
    c->startStateTimer();
    c->goToNextPingingState();
}

AbstractPingingState *UploadingCh1::next()
{
    EchosounderSPI_Controller *c = m_controller;
    if (c->m_pingingMultiplexed) {
        // With both uploads pending, UploadingCh1 clears its own flag and passes to UploadingCh2,
        // which finds nothing left for channel 1 and goes on to the next ping or to idle. So the
        // two never bounce back and forth.
        if (c->m_uploadPending2)
            return new UploadingCh2(c);
        if (c->m_ch1On || c->m_ch2On)
            return new StartMuxedPinging(c);
        return new IdleState(c);
    }
    // Channel 2 was started before this upload and is still measuring, so its end comes next.
    // Otherwise channel 1 runs alone and may ping again at once.
    if (c->m_ch2Pinging)
        return new WaitingToFinishMeasurement(c);
    if (c->m_ch1On)
        return c->wrapInWaitState(new StartPingingCh1(c));
    return new IdleState(c);
}

void UploadingCh1::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    c->m_uploadPending1 = false;
    c->ch1UploadData();
    c->goToNextPingingState();
}

AbstractPingingState *UploadingCh2::next()
{
    EchosounderSPI_Controller *c = m_controller;
    if (c->m_pingingMultiplexed) {
        if (c->m_uploadPending1)
            return new UploadingCh1(c);
        if (c->m_ch1On || c->m_ch2On)
            return new StartMuxedPinging(c);
        return new IdleState(c);
    }
    if (c->m_ch1Pinging)
        return new WaitingToFinishMeasurement(c);
    if (c->m_ch2On)
        return c->wrapInWaitState(new StartPingingCh2(c));
    return new IdleState(c);
}

void UploadingCh2::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    c->m_uploadPending2 = false;
    c->ch2UploadData();
    c->goToNextPingingState();
}

AbstractPingingState *WaitingToFinishMeasurement::next()
{
    EchosounderSPI_Controller *c = m_controller;
    if (c->m_pingingMultiplexed) {
        // The pinging flags become the pending flags, so only channels that really pinged are
        // uploaded.
        c->m_uploadPending1 = c->m_ch1Pinging;
        c->m_uploadPending2 = c->m_ch2Pinging;
        c->m_ch1Pinging = false;
        c->m_ch2Pinging = false;
        // The uploads then run in EmptyWaitState::enter(), so the upload states are skipped.
        if (c->m_useWaitState)
            return new EmptyWaitState(c, new StartMuxedPinging(c));
        if (c->m_uploadPending1)
            return new UploadingCh1(c);
        if (c->m_uploadPending2)
            return new UploadingCh2(c);
        return new IdleState(c);
    }
    // With both channels on and no wait state, the cycle is: channel 1 ends, channel 2 starts,
    // channel 1 uploads, channel 2 ends, channel 1 starts, channel 2 uploads.
    if (c->m_ch1Pinging) {
        c->m_ch1Pinging = false;
        c->m_uploadPending1 = true;
        if (c->m_ch2On)
            return c->wrapInWaitState(new StartPingingCh2(c));
        return new UploadingCh1(c);
    }
    if (c->m_ch2Pinging) {
        c->m_ch2Pinging = false;
        c->m_uploadPending2 = true;
        if (c->m_ch1On)
            return c->wrapInWaitState(new StartPingingCh1(c));
        return new UploadingCh2(c);
    }
    return new IdleState(c);
}

// Does not advance, unlike the start and upload states: the machine rests here until it is
// advanced from outside.
void WaitingToFinishMeasurement::enter()
{
}

EmptyWaitState::EmptyWaitState(EchosounderSPI_Controller *controller, AbstractPingingState *wrapped)
    : AbstractPingingState(controller), m_wrapped(wrapped)
{
}

EmptyWaitState::~EmptyWaitState()
{
    // Still held only when the machine is torn down while waiting.
    delete m_wrapped;
}

AbstractPingingState *EmptyWaitState::next()
{
    AbstractPingingState *wrapped = m_wrapped;
    // Ownership passes to the caller. Without the reset the destructor would delete the state that
    // has just become current.
    m_wrapped = nullptr;
    return wrapped;
}

void EmptyWaitState::enter()
{
    EchosounderSPI_Controller *c = m_controller;
    // Started ahead of the uploads, so the time they take counts as part of the wait.
    c->startStateTimer();
    if (c->m_uploadPending1) {
        c->m_uploadPending1 = false;
        c->ch1UploadData();
    }
    if (c->m_uploadPending2) {
        c->m_uploadPending2 = false;
        c->ch2UploadData();
    }
}
