/*
 * Builds the group of four logging setups, each named exactly like the property that returns it.
 */
#include "instrument/commsloggingsetup.h"

CommsLoggingSetup::CommsLoggingSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_commonLoggingSetup = new CommsLoggingCommonSetup(this, QStringLiteral("CommonLoggingSetup"));
    // Input and output share one class, so only the name tells these two apart.
    m_inputLoggingSetup = new CommsPortLoggingSetup(this, QStringLiteral("InputLoggingSetup"));
    m_outputLoggingSetup = new CommsPortLoggingSetup(this, QStringLiteral("OutputLoggingSetup"));
    m_errorLoggingSetup = new CommsErrorLoggingSetup(this, QStringLiteral("ErrorLoggingSetup"));
}
