/*
 * Answers requests for the communication error counters. The command number selects the answer,
 * the values are read from the error logger, and the finished sentence goes out through the
 * handler registered for the answer's own formatter, so that handler's ports are used and not this
 * one's.
 */
#include "nmea/sentences/handlerpvrlvmpcgter.h"

#include "net450/errorlogger.h"
#include "net450/nmeaoverudperrorlogger.h"
#include "net450/udperrorlogger.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/msgpvrlerrorcode.h"
#include "nmea/sentences/msgpvrlerrortable.h"
#include "nmea/sentences/unitsettings.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "VMPCGTER",
                                           &NmeaHandlerRegistration::create<HandlerPvrlVmpcgter>);

// Returns null after a debug line when the formatter has no handler; both callers then send
// nothing.
NmeaHandler *answerHandler(const QString &formatter)
{
    NmeaHandler *handler = NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), formatter);
    if (!handler)
        qDebug().noquote() << QStringLiteral("VMPCGTER: no ") + formatter + QStringLiteral(" handler; not answered");
    return handler;
}

} // namespace

HandlerPvrlVmpcgter::HandlerPvrlVmpcgter(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("VMPCGTER"), false, parent, true)
{
}

void HandlerPvrlVmpcgter::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // An empty command reads 0 and is answered like one.
    switch (UnitSettings::number(received, "Command")) {
    case 0:
        sendErrorCode();
        break;
    case 1:
        sendErrorTable();
        break;
    case 9:
        // The table goes out before the reset, as otherwise the counts sent would be those after
        // it.
        sendErrorTable();
        ErrorLogger::getInstance()->resetCounters();
        break;
    default:
        break;
    }
}

void HandlerPvrlVmpcgter::sendErrorCode()
{
    const NmeaOverUdpErrorLogger *counters =
        ErrorLogger::getInstance()->getUdpErrorLogger()->getNmeaOverUdpErrorLogger();
    NmeaHandler *handler = answerHandler(QStringLiteral("ERRORCODE"));
    if (!handler)
        return;
    // Only the last error code and its count are sent; the full list is left to sendErrorTable.
    MsgPvrlErrorcode message;
    UnitSettings::setText(&message, "ErrorId", QString::number(counters->getLastErrorCode()));
    UnitSettings::setText(&message, "ErrorCount", QString::number(counters->getLastErrorCount()));
    handler->sendPreparedMessageOverEnabledPorts(message.getCompleteSentence());
}

void HandlerPvrlVmpcgter::sendErrorTable()
{
    const UdpErrorLogger *counters = ErrorLogger::getInstance()->getUdpErrorLogger();
    NmeaHandler *handler = answerHandler(QStringLiteral("ERRORTABLE"));
    if (!handler)
        return;
    // Local lists, so taking entries from them below leaves the logger's own counters as they are.
    QList<qint32> codes = counters->getErrorCodes();
    QList<qint32> counts = counters->getErrorCounts();
    QList<qint32> codeChunk;
    QList<qint32> countChunk;
    while (!codes.isEmpty()) {
        codeChunk.append(codes.takeFirst());
        // Codes and counts are paired by position. If the counts run out first, the remaining
        // codes are sent with -1.
        countChunk.append(counts.isEmpty() ? -1 : counts.takeFirst());
        // Sends when a chunk is full or the codes have run out: 19 codes give sentences of 8, 8
        // and 3, and 16 give two with no empty one after them. With no codes at all nothing is
        // sent.
        if (codeChunk.size() == TableChunk || codes.isEmpty()) {
            MsgPvrlErrortable message(codeChunk, countChunk);
            handler->sendPreparedMessageOverEnabledPorts(message.getCompleteSentence());
            codeChunk.clear();
            countChunk.clear();
        }
    }
}
