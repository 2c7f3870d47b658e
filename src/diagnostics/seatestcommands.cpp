/*
 * Implements the sea trial commands as setters that emit signals instead of changing state. Each
 * setter hands its held value, the new value and its own pair of signals to command(), which alone
 * decides what is emitted.
 */
#include "diagnostics/seatestcommands.h"

SeaTestCommands::SeaTestCommands(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

// The held value comes in as a copy, so nothing here can change the member. With 0 held, writing 0
// returns at once, writing 1 emits trigger and then changed(1), and writing 2 emits only
// changed(2).
void SeaTestCommands::command(int held, int value, void (SeaTestCommands::*trigger)(),
                              void (SeaTestCommands::*changed)(int))
{
    if (value == held)
        return;
    // The trigger goes first, so directly connected slots have handled the command before the
    // notify signal is sent.
    if (value == 1)
        emit (this->*trigger)();
    emit (this->*changed)(value);
}

// The pattern for the setters below: the trigger takes no argument and the notify signal takes an
// int, so swapping the two doesn't compile. Pairing signals of different commands would compile,
// so check the names when adding one.
void SeaTestCommands::setStartSeaTest(int value)
{
    command(m_startSeaTest, value, &SeaTestCommands::StartSeaTestCommand, &SeaTestCommands::StartSeaTestChanged);
}

void SeaTestCommands::setCancelSeaTest(int value)
{
    command(m_cancelSeaTest, value, &SeaTestCommands::CancelSeaTestCommand, &SeaTestCommands::CancelSeaTestChanged);
}

void SeaTestCommands::setEndSeaTest(int value)
{
    command(m_endSeaTest, value, &SeaTestCommands::EndSeaTestCommand, &SeaTestCommands::EndSeaTestChanged);
}

void SeaTestCommands::setStartZone(int value)
{
    command(m_startZone, value, &SeaTestCommands::StartZoneCommand, &SeaTestCommands::StartZoneChanged);
}

void SeaTestCommands::setStopZone(int value)
{
    command(m_stopZone, value, &SeaTestCommands::StopZoneCommand, &SeaTestCommands::StopZoneChanged);
}

void SeaTestCommands::setSkipZone(int value)
{
    command(m_skipZone, value, &SeaTestCommands::SkipZoneCommand, &SeaTestCommands::SkipZoneChanged);
}

void SeaTestCommands::setRedoZone(int value)
{
    command(m_redoZone, value, &SeaTestCommands::RedoZoneCommand, &SeaTestCommands::RedoZoneChanged);
}

void SeaTestCommands::setCancelZone(int value)
{
    command(m_cancelZone, value, &SeaTestCommands::CancelZoneCommand, &SeaTestCommands::CancelZoneChanged);
}

void SeaTestCommands::setTemporarilySaveZone(int value)
{
    command(m_temporarilySaveZone, value, &SeaTestCommands::TemporarilySaveZoneCommand, &SeaTestCommands::TemporarilySaveZoneChanged);
}

void SeaTestCommands::setAcceptZoneCalib(int value)
{
    command(m_acceptZoneCalib, value, &SeaTestCommands::AcceptZoneCalibCommand, &SeaTestCommands::AcceptZoneCalibChanged);
}

void SeaTestCommands::setRejectZoneCalib(int value)
{
    command(m_rejectZoneCalib, value, &SeaTestCommands::RejectZoneCalibCommand, &SeaTestCommands::RejectZoneCalibChanged);
}

void SeaTestCommands::setAcceptAvgAngleOffset(int value)
{
    command(m_acceptAvgAngleOffset, value, &SeaTestCommands::AcceptAvgAngleOffsetCommand, &SeaTestCommands::AcceptAvgAngleOffsetChanged);
}

void SeaTestCommands::setRecalibZoneUsingGps(int value)
{
    command(m_recalibZoneUsingGps, value, &SeaTestCommands::RecalibZoneUsingGpsCommand, &SeaTestCommands::RecalibZoneUsingGpsChanged);
}
