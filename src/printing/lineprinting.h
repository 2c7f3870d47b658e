#pragma once

#include "printing/printingenums.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

// Prints short depth and GNSS text records on the Epson receipt printer: each
// record is written as Latin-1 text into one print file, which the CUPS command
// line queues. Started as a thread it waits a while and then cancels every
// queued job, so a restart does not reprint what an earlier run left behind.
class LinePrinting : public QThread
{
    Q_OBJECT

public:
    LinePrinting();
    ~LinePrinting() override;

    // Position names by the `Position` index of a transducer setup.
    static const QStringList &transducerPositionNames();
    // Seconds by the index of the print-interval settings; 0 is off.
    static const QList<int> &printIntervalSeconds();

    void printDepthHeader();
    void printDepthRecord();
    // Source 1 for 1, source 2 for any other value (printed under its own label).
    void printGpsRecord(int gps_source);

    // The bytes of each record, as the print operations write them.
    QByteArray depthHeader() const;
    QByteArray depthRecord() const;
    QByteArray gpsRecord(int gps_source) const;

    // ddmm.mmm / dddmm.mmm as degrees, the printer's degree sign and minutes.
    static QByteArray formatCoordinate(float value);
    // Replaces the print file by data; false (and logged) when it cannot.
    bool writePrintFile(const QByteArray &data);

    bool isLinePrinter() const { return m_isLinePrinter; }
    int depthInterval() const { return m_depthInterval; }
    int gps1Interval() const { return m_gps1Interval; }
    int gps2Interval() const { return m_gps2Interval; }
    int depthElapsed() const { return m_depthElapsed; }
    int gps1Elapsed() const { return m_gps1Elapsed; }
    int gps2Elapsed() const { return m_gps2Elapsed; }

    QString printFolder() const { return m_printFolder; }
    void setPrintFolder(const QString &folder) { m_printFolder = folder; }
    QString printFileName() const { return m_printFileName; }
    QString printFilePath() const { return m_printFolder + m_printFileName; }
    QString printProgram() const { return m_printProgram; }
    void setPrintProgram(const QString &program) { m_printProgram = program; }
    QString printQueue() const { return m_printQueue; }
    QString cancelProgram() const { return m_cancelProgram; }
    void setCancelProgram(const QString &program) { m_cancelProgram = program; }
    int commandTimeoutMs() const { return m_commandTimeoutMs; }
    void setCommandTimeoutMs(int milliseconds) { m_commandTimeoutMs = milliseconds; }
    int cancelDelayMs() const { return m_cancelDelayMs; }
    void setCancelDelayMs(int milliseconds) { m_cancelDelayMs = milliseconds; }

public slots:
    void setPrinter(int printer);
    void setPrinter(enum_Printer printer);
    void setPrintDepth(int printer);
    void setPrintGPS1(int printer);
    void setPrintGPS2(int printer);

protected:
    void run() override;

private:
    void printJob(const QByteArray &data);
    // Runs a program and logs what went wrong with it; its exit code is not looked at.
    void runCommand(const QString &program, const QStringList &arguments) const;

    QString m_printProgram = QStringLiteral("lp");
    QString m_printQueue = QStringLiteral("tm-t20III");
    QString m_cancelProgram = QStringLiteral("cancel");
    int m_commandTimeoutMs = 30000;
    int m_cancelDelayMs = 5000;
    QString m_printFolder = QStringLiteral("/opt/Tmp_LinePrinting/");
    QString m_printFileName = QStringLiteral("PrintingLine");
    bool m_isLinePrinter = false;
    int m_depthInterval = 0;
    int m_gps1Interval = 0;
    int m_gps2Interval = 0;
    int m_depthElapsed = 0;
    int m_gps1Elapsed = 0;
    int m_gps2Elapsed = 0;

    // Lets the destructor end the waiting thread at once.
    QMutex m_stopMutex;
    QWaitCondition m_stopCondition;
    bool m_stopping = false;
};
