/*
 * Holds the logging switches as integer Qt properties, each described by a class info text with
 * its choices or range. A write goes through a setter, which stores the value and then emits the
 * matching signal, so a directly connected slot that reads back gets the new value. No setter
 * compares or checks: an equal or out-of-range value is stored and announced as well. For the enum
 * properties the number is the place in enumList, counted from 0.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Logging and history switches, with one counter per channel that announces
// a new history file.
class ESHistorySetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Mode", "type=enum name=Mode enumList=Loop;Stop")
    Q_CLASSINFO("LogToDevice", "type=enum name=LogToDevice nameToDisplay=Log_To_Device enumList=Internal;USB;SD")
    Q_CLASSINFO("LongTermLogging", "type=enum name=LongTermLogging nameToDisplay=Long_Term_Logging enumList=None;Channel_1;Channel_2;Both_Ch defaultValue=3")
    Q_CLASSINFO("EchogramPdfLogging", "type=enum name=EchogramPdfLogging nameToDisplay=Echogram_PDF_Logging enumList=None;Channel_1;Channel_2;Both_Ch defaultValue=3")
    Q_CLASSINFO("MarksPdfLogging", "type=enum name=MarksPdfLogging nameToDisplay=Marks_PDF_Logging enumList=None;Channel_1;Channel_2;Both_Ch defaultValue=3")
    Q_CLASSINFO("RawDataLogging", "type=enum name=RawDataLogging nameToDisplay=Raw_Data_Logging enumList=Loop;Stop")
    Q_CLASSINFO("Recording", "type=enum name=Recording nameToDisplay=Recording enumList=ON;off defaultValue=1")
    Q_CLASSINFO("NewFileReadyCounterCh1", "type=value name=NewFileReadyCounterCh1 nameToDisplay=NewFileReadyCounterCh1 defaultValue=0 validator=int;0;2147483647")
    Q_CLASSINFO("NewFileReadyCounterCh2", "type=value name=NewFileReadyCounterCh2 nameToDisplay=NewFileReadyCounterCh2 defaultValue=0 validator=int;0;2147483647")
    Q_PROPERTY(int Mode READ getMode WRITE setMode NOTIFY ModeChanged)
    Q_PROPERTY(int LogToDevice READ getLogToDevice WRITE setLogToDevice NOTIFY LogToDeviceChanged)
    Q_PROPERTY(int LongTermLogging READ getLongTermLogging WRITE setLongTermLogging NOTIFY LongTermLoggingChanged)
    Q_PROPERTY(int EchogramPdfLogging READ getEchogramPdfLogging WRITE setEchogramPdfLogging NOTIFY EchogramPdfLoggingChanged)
    Q_PROPERTY(int MarksPdfLogging READ getMarksPdfLogging WRITE setMarksPdfLogging NOTIFY MarksPdfLoggingChanged)
    Q_PROPERTY(int RawDataLogging READ getRawDataLogging WRITE setRawDataLogging NOTIFY RawDataLoggingChanged)
    Q_PROPERTY(int Recording READ getRecording WRITE setRecording NOTIFY RecordingChanged)
    Q_PROPERTY(int NewFileReadyCounterCh1 READ getNewFileReadyCounterCh1 WRITE setNewFileReadyCounterCh1 NOTIFY NewFileReadyCounterCh1Changed)
    Q_PROPERTY(int NewFileReadyCounterCh2 READ getNewFileReadyCounterCh2 WRITE setNewFileReadyCounterCh2 NOTIFY NewFileReadyCounterCh2Changed)

public:
    explicit ESHistorySetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Hands over only the base part. The members take their initialisers, so a copy starts with
    // zeros whatever the source holds.
    ESHistorySetup(const ESHistorySetup &other) : SetupSerializableClass(other) {}

    int getMode() const { return m_mode; }
    // A slot connected directly to this signal must not write the same property back
    // unconditionally: with no test for an equal value here, the two would call each other without
    // end.
    void setMode(int value) { m_mode = value; emit ModeChanged(value); }
    int getLogToDevice() const { return m_logToDevice; }
    void setLogToDevice(int value) { m_logToDevice = value; emit LogToDeviceChanged(value); }
    int getLongTermLogging() const { return m_longTermLogging; }
    // One number covers both channels: 0 none, 1 or 2 a single channel, 3 both. A test for channel
    // 2 thus has to accept 2 and 3.
    void setLongTermLogging(int value) { m_longTermLogging = value; emit LongTermLoggingChanged(value); }
    int getEchogramPdfLogging() const { return m_echogramPdfLogging; }
    void setEchogramPdfLogging(int value) { m_echogramPdfLogging = value; emit EchogramPdfLoggingChanged(value); }
    int getMarksPdfLogging() const { return m_marksPdfLogging; }
    void setMarksPdfLogging(int value) { m_marksPdfLogging = value; emit MarksPdfLoggingChanged(value); }
    int getRawDataLogging() const { return m_rawDataLogging; }
    void setRawDataLogging(int value) { m_rawDataLogging = value; emit RawDataLoggingChanged(value); }
    int getRecording() const { return m_recording; }
    // ON comes first in the list, so 0 means ON and 1 means off; a plain truth test would read it
    // the wrong way round.
    void setRecording(int value) { m_recording = value; emit RecordingChanged(value); }
    int getNewFileReadyCounterCh1() const { return m_newFileReadyCounterCh1; }
    // Stores what it is given, so the caller does the counting. The class info range ends at
    // 2147483647, the largest 32-bit int, and nothing here wraps back to 0.
    void setNewFileReadyCounterCh1(int value) { m_newFileReadyCounterCh1 = value; emit NewFileReadyCounterCh1Changed(value); }
    int getNewFileReadyCounterCh2() const { return m_newFileReadyCounterCh2; }
    void setNewFileReadyCounterCh2(int value) { m_newFileReadyCounterCh2 = value; emit NewFileReadyCounterCh2Changed(value); }

signals:
    void ModeChanged(int value);
    void LogToDeviceChanged(int value);
    void LongTermLoggingChanged(int value);
    void EchogramPdfLoggingChanged(int value);
    void MarksPdfLoggingChanged(int value);
    void RawDataLoggingChanged(int value);
    void RecordingChanged(int value);
    void NewFileReadyCounterCh1Changed(int value);
    void NewFileReadyCounterCh2Changed(int value);

private:
    int m_mode = 0;
    int m_logToDevice = 0;
    // Starts at 0, None, while the class info default is 3, Both_Ch; the two PDF switches below do
    // the same.
    int m_longTermLogging = 0;
    int m_echogramPdfLogging = 0;
    int m_marksPdfLogging = 0;
    int m_rawDataLogging = 0;
    // Reads as ON until the class info default, 1 for off, or another value has been written.
    int m_recording = 0;
    int m_newFileReadyCounterCh1 = 0;
    int m_newFileReadyCounterCh2 = 0;
};
