#pragma once

#include "logging/enum_logtodevice.h"

#include <QObject>
#include <QString>

class ESStorageDeviceController;
class ThreadedFileWriter;

// Keeps the newest 100 noise self-test results in a text file on the logging
// device, one result a line.
class NoiseSelfTestLogger : public QObject
{
    Q_OBJECT

public:
    static const int MaxLines = 100;

    NoiseSelfTestLogger(ESStorageDeviceController *storage, enum_LogToDevice device, const QString &folder,
                        const QString &file_name, QObject *parent = nullptr);

    ThreadedFileWriter *getWriter() const { return m_writer; }

public slots:
    void logTestResults(QString res);

private slots:
    void devicePresenceChanged(enum_LogToDevice dev, bool present);

private:
    bool isDevicePresent() const;

    ESStorageDeviceController *m_storage;
    ThreadedFileWriter *m_writer = nullptr;
    enum_LogToDevice m_device;
    QString m_folder;
    QString m_fileName;
};
