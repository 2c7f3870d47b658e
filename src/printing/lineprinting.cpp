/*
 * Builds short text records from the current transducer, depth and navigation values, writes them
 * to a print file and hands that file to a command line program. The print operations share one
 * path: a const function builds the bytes, then printJob() replaces the file and runs the program
 * in the caller's thread. The setting slots store values, of which the depth interval also decides
 * whether the header carries drafts. The thread has no part in printing: run() waits, cancels
 * queued jobs once and ends, and m_stopMutex guards the flag by which the destructor cuts that
 * wait short.
 */
#include "printing/lineprinting.h"

#include "app/applicationclock.h"
#include "app/commandrunner.h"
#include "app/filesaver.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/estransducerselectsetup.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/rmcdata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedstringproperty.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QMutexLocker>
#include <QtMath>

namespace {

// The degree sign of the printer's character table (code page 437).
const char DegreeSign = char(0xF8);

const QString Marker = QString(10, QChar(0x00A4));

// Channel 1 gives the first setup and any other number the second, so a caller counting from 0
// would get the wrong one.
EsTransducerSetup *transducerSetup(int channel)
{
    ESTransducerSelectSetup *select =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 1 ? select->getTransducerSetup1() : select->getTransducerSetup2();
}

// The position is an index into transducerPositionNames(), checked at both ends: 1 prints "Aft",
// while -1 or 5 prints "NA".
QByteArray positionName(int channel)
{
    const int position = transducerSetup(channel)->getPosition();
    const QStringList &names = LinePrinting::transducerPositionNames();
    if (position < 0 || position >= names.size())
        return QByteArrayLiteral("NA");
    return names.at(position).toLatin1();
}

// The draft is narrowed to float before it is rounded to one decimal, so the rounding starts from
// the nearest float.
QByteArray draftText(int channel)
{
    return QByteArray::number(double(float(transducerSetup(channel)->getDraft())), 'f', 1);
}

QByteArray numberText(double value)
{
    return QByteArray::number(value, 'f', 1);
}

// A property that does not exist, or holds another type, comes back as a null pointer, which
// isValidField() counts as not valid.
ValidatedProperty *fieldOf(const QObject *record, const char *name)
{
    return record->property(name).value<ValidatedProperty *>();
}

bool isValidField(const QObject *record, const char *name)
{
    const ValidatedProperty *field = fieldOf(record, name);
    return field && field->isValid();
}

// The cast is unchecked: the name must be that of an existing float field, which isValidField()
// cannot tell from a text field.
double numberOf(const QObject *record, const char *name)
{
    return static_cast<ValidatedFloatProperty *>(fieldOf(record, name))->value();
}

QByteArray textOf(const QObject *record, const char *name)
{
    return static_cast<ValidatedStringProperty *>(fieldOf(record, name))->value().toLatin1();
}

// A ZDA record whose fields are valid but make no date counts as not valid.
QDateTime validZdaTime(const ZdaData *zda)
{
    return zda->isValid() ? zda->toDateTime() : QDateTime();
}

// An index outside the table gives 0, the value for off: index 3 gives 60 seconds, index 7 gives
// 0.
int intervalOf(int index)
{
    const QList<int> &seconds = LinePrinting::printIntervalSeconds();
    return index >= 0 && index < seconds.size() ? seconds.at(index) : 0;
}

} // namespace

// Nothing runs until the owner calls start(); the print operations need no running thread.
LinePrinting::LinePrinting()
    : QThread(nullptr)
{
}

// A QThread must not be destroyed while it runs, so the destructor ends the waiting run() and
// joins it. If run() is already past its wait, this lasts until the cancel command returns.
LinePrinting::~LinePrinting()
{
    {
        // The inner block gives the mutex back before wait(): a woken run() has to take it again
        // to leave its wait, and would otherwise block for good.
        QMutexLocker locker(&m_stopMutex);
        m_stopping = true;
        m_stopCondition.wakeAll();
    }
    wait();
}

// The order is the meaning: a setup stores the index, so a name put in between would shift the
// ones after it.
const QStringList &LinePrinting::transducerPositionNames()
{
    static const QStringList names = {QStringLiteral("Fwd"), QStringLiteral("Aft"), QStringLiteral("Port"),
                                      QStringLiteral("Strb"), QStringLiteral("NC")};
    return names;
}

// The settings store the index, not the seconds, so entries must keep their places; index 0 has to
// stay the off entry.
const QList<int> &LinePrinting::printIntervalSeconds()
{
    static const QList<int> seconds = {0, 1, 10, 60, 600, 1800, 3600};
    return seconds;
}

void LinePrinting::setPrinter(int printer)
{
    qDebug().noquote() << Marker + QStringLiteral(" printer: ") + QString::number(printer);
    setPrinter(static_cast<enum_Printer>(printer));
}

// The flag is kept for isLinePrinter(); the print operations here do not ask it, so a caller that
// cares has to.
void LinePrinting::setPrinter(enum_Printer printer)
{
    m_isLinePrinter = printer == Printer_EpsonLine;
    qDebug().noquote() << QStringLiteral("Epson Line printer: ")
                              + (m_isLinePrinter ? QStringLiteral("true") : QStringLiteral("false"));
}

// The argument is an index into printIntervalSeconds(), not a printer: 2 sets 10 seconds. The
// elapsed count restarts so that time counted under the old interval does not shorten the new one.
void LinePrinting::setPrintDepth(int printer)
{
    qDebug().noquote() << Marker + QStringLiteral(" DEPTH");
    m_depthElapsed = 0;
    m_depthInterval = intervalOf(printer);
}

void LinePrinting::setPrintGPS1(int printer)
{
    qDebug().noquote() << Marker + QStringLiteral(" GPS1");
    m_gps1Elapsed = 0;
    m_gps1Interval = intervalOf(printer);
}

void LinePrinting::setPrintGPS2(int printer)
{
    qDebug().noquote() << Marker + QStringLiteral(" GPS2");
    m_gps2Elapsed = 0;
    m_gps2Interval = intervalOf(printer);
}

void LinePrinting::printDepthHeader()
{
    printJob(depthHeader());
}

void LinePrinting::printDepthRecord()
{
    printJob(depthRecord());
}

void LinePrinting::printGpsRecord(int gps_source)
{
    printJob(gpsRecord(gps_source));
}

// Two lines set in columns by tabs: headings, then values. Position names and drafts go in
// together or not at all, as m_depthInterval says, which keeps the headings over their values.
QByteArray LinePrinting::depthHeader() const
{
    const bool withDrafts = m_depthInterval > 0;
    QByteArray record = QByteArrayLiteral("Date:\t\t\tDraft:\t");
    if (withDrafts)
        record += positionName(1) + '\t' + positionName(2) + '\n';
    else
        record += '\n';

    const QDateTime date = validZdaTime(NmeaData::getInstance()->zdaData());
    if (date.isValid()) {
        // The month name follows the system locale and is cut to three letters, so a long name
        // does not push the later columns aside.
        const QString month = QLocale::system().toString(date, QStringLiteral("MMMM")).left(3);
        record += date.toString(QStringLiteral("dd ")).toLatin1() + month.toLatin1() + ".'"
                  + date.toString(QStringLiteral("yy")).toLatin1();
    } else {
        record += "NA\t";
    }
    record += " UTC\t\t\t";

    if (withDrafts)
        record += draftText(1) + "m\t" + draftText(2) + "m\n\n";
    else
        record += "\n\n";
    return record;
}

// The values are read at the moment of the call and tested one by one, so a missing depth or
// coordinate prints "NA" and leaves the others standing.
QByteArray LinePrinting::depthRecord() const
{
    const ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    const NmeaData *navigation = NmeaData::getInstance();

    QByteArray record = "Time DPT \t" + positionName(1) + '\t' + positionName(2) + "\tLAT/LON\n";
    // This time comes from the application clock, while the date in depthHeader() comes from the
    // ZDA record, so one can be "NA" without the other.
    const QDateTime now = ApplicationClock::recordUtc();
    record += now.isValid() ? now.toString(QStringLiteral("hh:mm:ss")).toLatin1() : QByteArrayLiteral("NA");
    record += '\t';
    if (runtime->isPropertyValid(QStringLiteral("DepthTransducerCh1")))
        record += numberText(runtime->getDepthTransducerCh1()) + 'm';
    else
        record += "NA";
    record += '\t';
    if (runtime->isPropertyValid(QStringLiteral("DepthTransducerCh2")))
        record += numberText(runtime->getDepthTransducerCh2()) + 'm';
    else
        record += "NA";
    record += '\t';
    if (isValidField(navigation, "Latitude"))
        record += formatCoordinate(float(numberOf(navigation, "Latitude"))) + textOf(navigation, "NorthOrSouth");
    else
        record += "NA";
    // Four tabs bring the longitude under the latitude, in the LAT/LON column.
    record += "\n\t\t\t\t";
    if (isValidField(navigation, "Longitude"))
        record += formatCoordinate(float(numberOf(navigation, "Longitude"))) + textOf(navigation, "EastOrWest");
    else
        record += "NA";
    record += "\n\n";
    return record;
}

// Gathers four sentences of one source: ZDA for the time, RMC for position, course and speed, GSA
// for HDOP and DTM for the datum. Each can be missing by itself.
QByteArray LinePrinting::gpsRecord(int gps_source) const
{
    const NmeaData *navigation = NmeaData::getInstance();
    const RmcData *rmc = navigation->gpsRmcData(gps_source);
    const GsaData *gsa = navigation->gpsGsaData(gps_source);
    const DtmData *dtm = navigation->gpsDtmData(gps_source);
    const bool positionValid = isValidField(rmc, "Latitude");

    QByteArray record = "Time GPS" + QByteArray::number(gps_source) + "\tLAT\t\tLON\n";
    const QDateTime time = validZdaTime(navigation->gpsZdaData(gps_source));
    // "NA" carries a tab of its own here: with tab stops every eight columns the eight characters
    // of a time fill one stop more than "NA" does.
    record += time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")).toLatin1() : QByteArrayLiteral("NA\t");
    record += '\t';
    if (positionValid)
        record += formatCoordinate(float(numberOf(rmc, "Latitude"))) + textOf(rmc, "NorthOrSouth");
    else
        record += "NA\t";
    record += '\t';
    if (isValidField(rmc, "Longitude"))
        record += formatCoordinate(float(numberOf(rmc, "Longitude"))) + textOf(rmc, "EastOrWest");
    else
        record += "NA\t\t";
    record += '\n';
    record += "HDOP\tCRS\tSPD\tCode\tHT\n";
    record += isValidField(gsa, "GSA_HDOP") ? numberText(numberOf(gsa, "GSA_HDOP")) : QByteArrayLiteral("NA");
    record += '\t';
    // Course and speed go with the position of the same sentence.
    if (positionValid)
        record += numberText(numberOf(rmc, "CourseOverGroundTrue")) + '\t'
                  + numberText(numberOf(rmc, "SpeedOverGroundKnots")) + '\t';
    else
        record += "NA\tNA\t";
    record += isValidField(dtm, "LocalDatum") ? textOf(dtm, "LocalDatum") + '\t' : QByteArrayLiteral("NA\t");
    record += isValidField(dtm, "AltitudeOffset") ? textOf(dtm, "AltitudeOffset") + "\n\n"
                                                  : QByteArrayLiteral("NA\n\n");
    return record;
}

QByteArray LinePrinting::formatCoordinate(float value)
{
    if (qIsNaN(value))
        return QByteArrayLiteral("NA");
    const QByteArray text = QByteArray::number(double(value), 'f', 3);
    const QByteArray whole = text.left(text.indexOf('.'));
    QByteArray degrees;
    QByteArray minutes;
    if (whole.size() > 2) {
        degrees = text.left(whole.size() - 2);
        minutes = text.mid(whole.size() - 2) + '\'';
    } else {
        degrees = QByteArrayLiteral("00");
        minutes = whole + '\'';
    }
    return degrees + DegreeSign + minutes;
}

bool LinePrinting::writePrintFile(const QByteArray &data)
{
    if (!QDir().mkpath(m_printFolder)) {
        qDebug().noquote() << QStringLiteral("LinePrinting: cannot create the print folder ") + m_printFolder;
        return false;
    }
    // A whole new file each time: a shorter record must leave nothing of the last.
    return FileSaver::save(printFilePath(), data);
}

// Blocks the caller until the print program ends or its time is up. Each record reuses the same
// path, which works with lp because it passes the file's content to the scheduler before it
// returns.
void LinePrinting::printJob(const QByteArray &data)
{
    // Printing the file as it was would print an older record as if it were new.
    if (!writePrintFile(data))
        return;
    runCommand(m_printProgram, {QStringLiteral("-d"), m_printQueue, printFilePath()});
}

// Failures end in the log and are not reported to the caller, so a printJob() that returned says
// nothing about paper.
void LinePrinting::runCommand(const QString &program, const QStringList &arguments) const
{
    const CommandResult result = CommandRunner::instance()->run(program, arguments, m_commandTimeoutMs);
    if (!result.started)
        qDebug().noquote() << QStringLiteral("LinePrinting: could not start ") + program;
    else if (result.timedOut)
        qDebug().noquote() << QStringLiteral("LinePrinting: ") + program + QStringLiteral(" did not end within ")
                                  + QString::number(m_commandTimeoutMs) + QStringLiteral(" ms and was ended");
}

// The loop is needed because a condition variable can wake without cause; the deadline keeps the
// total wait the same. A delay of -1 would mean forever to QDeadlineTimer, so negative values are
// raised to 0.
void LinePrinting::run()
{
    {
        QMutexLocker locker(&m_stopMutex);
        const QDeadlineTimer deadline(qMax(0, m_cancelDelayMs));
        while (!m_stopping && !deadline.hasExpired())
            m_stopCondition.wait(&m_stopMutex, deadline);
        if (m_stopping)
            return;
    }
    // No queue is named, so the cancel is not limited to m_printQueue. The mutex is already
    // released here, which lets the destructor set its flag while the command runs.
    runCommand(m_cancelProgram, {QStringLiteral("-a")});
}
