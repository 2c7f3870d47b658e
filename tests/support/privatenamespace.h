#pragma once

#include <QString>

// Moves the test process into a namespace of its own (a mount or network
// namespace, a CLONE_NEW* flag): as root directly, otherwise inside a user
// namespace in which the user is root. Works only while the process has one
// thread, so callers run from static initialisers. `why` gets the reason on
// failure.
namespace PrivateNamespace {

bool enter(int cloneFlag, QString *why);

// "<what>: <the system's text for errno>".
QString systemError(const char *what);

} // namespace PrivateNamespace
