/*
 * Handles the commands of the calibration exchange in both directions. A command value that
 * arrives through a property setter goes to command(), which turns it into signals and stores
 * nothing. An outgoing command goes through sendCommand(), which raises the property to 1 for one
 * serialization and then puts the old value back.
 */
#include "diagnostics/snrcalibrationsetup.h"

#include "settings/unconfirmedchanges.h"

#include <QDebug>

SnrCalibrationSetup::SnrCalibrationSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

void SnrCalibrationSetup::command(int held, int value, void (SnrCalibrationSetup::*trigger)(),
                                  void (SnrCalibrationSetup::*changed)(int))
{
    // held is 0 outside sendCommand, so an incoming 0 ends here without a signal, while a 1
    // reaches both emits below.
    if (value == held)
        return;
    if (value == 1)
        emit (this->*trigger)();
    emit (this->*changed)(value);
}

void SnrCalibrationSetup::setInitCalib(int value)
{
    command(m_initCalib, value, &SnrCalibrationSetup::InitCalibCommand, &SnrCalibrationSetup::InitCalibChanged);
}

void SnrCalibrationSetup::setGoToManualDepthEntry(int value)
{
    command(m_goToManualDepthEntry, value, &SnrCalibrationSetup::GoToManualDepthEntryCommand, &SnrCalibrationSetup::GoToManualDepthEntryChanged);
}

void SnrCalibrationSetup::setStart(int value)
{
    command(m_start, value, &SnrCalibrationSetup::StartCommand, &SnrCalibrationSetup::StartChanged);
}

void SnrCalibrationSetup::setCancel(int value)
{
    command(m_cancel, value, &SnrCalibrationSetup::CancelCommand, &SnrCalibrationSetup::CancelChanged);
}

void SnrCalibrationSetup::setAcceptCalib(int value)
{
    command(m_acceptCalib, value, &SnrCalibrationSetup::AcceptCalibCommand, &SnrCalibrationSetup::AcceptCalibChanged);
}

bool SnrCalibrationSetup::sendCommand(const QString &name)
{
    int *storage = nullptr;
    if (name == QLatin1String("InitCalib"))
        storage = &m_initCalib;
    else if (name == QLatin1String("GoToManualDepthEntry"))
        storage = &m_goToManualDepthEntry;
    else if (name == QLatin1String("Start"))
        storage = &m_start;
    else if (name == QLatin1String("Cancel"))
        storage = &m_cancel;
    else if (name == QLatin1String("AcceptCalib"))
        storage = &m_acceptCalib;
    // Names are matched exactly, case included, so "start" ends here.
    if (!storage) {
        qDebug().noquote() << QStringLiteral("SnrCalibrationSetup::sendCommand - unknown command: ") + name;
        return false;
    }
    // Every command is a tap of the calibration's screens.
    const QString description = QStringLiteral("SNR calibration: ") + name;
    if (UnconfirmedChanges::instance()->refuses(this, description))
        return false;
    // Named, so it lives until the return and spans the serialization; a temporary would end at
    // once.
    const UnconfirmedChanges::OperatorChange change(description, UnconfirmedChanges::Order);
    const int held = *storage;
    *storage = 1;
    // The getter reads 1 for the length of this call. Restoring held right after it keeps a later
    // incoming 1 from being dropped in command().
    serializeSingleProperty(name);
    *storage = held;
    return true;
}
