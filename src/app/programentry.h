#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

#include <functional>
#include <memory>

class CentralBaseClass;
class CommandRunner;

// What the program's entry does around the system object: the start time, the
// one place a thrown C string ends the program, and two services of the entry
// that the product keeps but does not switch on (a file message handler and
// ending other running copies).
namespace ProgramEntry {

// Milliseconds since local midnight; 0 for an invalid time.
qint64 msecsSinceMidnight(const QTime &time);

// Builds the system, reads the command line and runs the event loop of the
// existing application object. A C string thrown on the way is logged and
// gives 1, so that a failed start is not reported as success. SIGTERM and
// SIGINT end the event loop with 0, and the system shuts down in order.
int run(qint64 startMsecs, int argc, char *argv[], const std::function<std::unique_ptr<CentralBaseClass>()> &makeSystem);

// Where the message handler appends its file, "<folder><application name>_debug.txt".
void setDebugLogFolder(const QString &folder);
QString debugLogFilePath();
// Writes every message with its kind and context to stderr and to the debug
// log file; not installed by the program.
void fileMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Kills every other process of this program's name; not called by the program.
// Returns the process ids it asked to end.
QStringList endOtherCopies(CommandRunner *runner);

} // namespace ProgramEntry
