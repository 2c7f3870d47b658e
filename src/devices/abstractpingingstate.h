#pragma once

class EchosounderSPI_Controller;

// One state of the SPI controller's ping and upload machine, with the
// concrete states beside it. The controller owns the current state: `next`
// hands a new state to it, the controller runs the new state's `enter` and
// then deletes the old one. An `enter` that advances the machine does so as
// its very last act, because the advance deletes it.
class AbstractPingingState
{
public:
    explicit AbstractPingingState(EchosounderSPI_Controller *controller)
        : m_controller(controller)
    {
    }
    virtual ~AbstractPingingState() = default;
    AbstractPingingState(const AbstractPingingState &) = delete;
    AbstractPingingState &operator=(const AbstractPingingState &) = delete;

    virtual AbstractPingingState *next() = 0;
    virtual void enter() = 0;

protected:
    EchosounderSPI_Controller *m_controller;
};

class IdleState : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

class StartPingingCh1 : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

class StartPingingCh2 : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

class StartMuxedPinging : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

class UploadingCh1 : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

class UploadingCh2 : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

class WaitingToFinishMeasurement : public AbstractPingingState
{
public:
    using AbstractPingingState::AbstractPingingState;
    AbstractPingingState *next() override;
    void enter() override;
};

// One state-timer period, during which the pending uploads run, in front of
// the state it wraps.
class EmptyWaitState : public AbstractPingingState
{
public:
    EmptyWaitState(EchosounderSPI_Controller *controller, AbstractPingingState *wrapped);
    ~EmptyWaitState() override;
    AbstractPingingState *next() override;
    void enter() override;

private:
    AbstractPingingState *m_wrapped;
};
