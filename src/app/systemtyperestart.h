#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The network interface chosen at start; empty until the central object stores it.
QString &currentNetworkInterfaceName();

// The arguments the new copy of the program gets: the same interface and the
// message it shows when it comes up.
QStringList restartArguments(const QString &interfaceName);

// Starts a detached copy of the program on the interface and ends this
// process with code 0: the event loop ends and the program shuts down as it
// does when the main window closes, so every thread has ended before the
// process does. Returns false, and leaves the process running, when the copy
// could not be started.
bool restartApplication(const QString &interfaceName);

// What starts the copy and what ends the process; tests replace both so that a
// restart can be observed without ending the test. An empty member restores
// the real behaviour.
struct RestartHooks
{
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
    std::function<void(int code)> exit;
};
void setRestartHooks(const RestartHooks &hooks);

// The speed-log system type stored by the system chooser: 1, 3, or 2 when the
// file is missing or names neither.
int readSelectedSystemType();
