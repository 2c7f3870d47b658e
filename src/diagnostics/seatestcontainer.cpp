/*
 * Creates the five child objects of a sea trial in the constructor, passing itself as the parent
 * of each.
 */
#include "diagnostics/seatestcontainer.h"

SeaTestContainer::SeaTestContainer(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    // The base constructor has already run here, so this object can serve as parent.
    m_seaTestStp = new SeaTestSetup(this, QStringLiteral("SeaTestStp"));
    m_seaTestTempRes = new SeaTestResults(this, QStringLiteral("SeaTestTempRes"));
    m_seaTestCmds = new SeaTestCommands(this, QStringLiteral("SeaTestCmds"));
    m_seaTestStatusObj = new SeaTestStatus(this, QStringLiteral("SeaTestStatusObj"));
    m_seaTestZoneSelStp = new SeaTestZoneSelectionSetup(this, QStringLiteral("SeaTestZoneSelStp"));
}
