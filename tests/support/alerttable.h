#pragma once

#include <QStringList>

// The lines of the alert table that the alert mirror carries.
QStringList alertTableLines();
