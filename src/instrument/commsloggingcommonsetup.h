/*
 * Keeps one choice, the log device, as a position in enumList: 0 is Internal, 1 is USB and 2 is
 * SD.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// The device that receives the communication logs.
class CommsLoggingCommonSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("LogToDevice", "type=enum name=LogToDevice nameToDisplay=Log_To_Device enumList=Internal;USB;SD")
    Q_PROPERTY(int LogToDevice READ getLogToDevice WRITE setLogToDevice NOTIFY LogToDeviceChanged)

public:
    explicit CommsLoggingCommonSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    CommsLoggingCommonSetup(const CommsLoggingCommonSetup &other) : SetupSerializableClass(other) {}

    int getLogToDevice() const { return m_logToDevice; }
    // Neither checks the range nor compares with the old value, so setting USB twice emits
    // LogToDeviceChanged(1) twice.
    void setLogToDevice(int value) { m_logToDevice = value; emit LogToDeviceChanged(value); }

signals:
    void LogToDeviceChanged(int value);

private:
    // Starts on Internal, the first entry of the list.
    int m_logToDevice = 0;
};
