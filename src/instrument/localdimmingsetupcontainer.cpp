/*
 * Builds the four presets with the container as their parent, each under the fixed name that
 * matches its property.
 */
#include "instrument/localdimmingsetupcontainer.h"

#include "instrument/localdimmingsetup.h"

LocalDimmingSetupContainer::LocalDimmingSetupContainer(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
    , m_dayDimmingSetup(new LocalDimmingSetup(this, QStringLiteral("DayDimmingSetup")))
    , m_twilightDimmingSetup(new LocalDimmingSetup(this, QStringLiteral("TwilightDimmingSetup")))
    , m_nightDimmingSetup(new LocalDimmingSetup(this, QStringLiteral("NightDimmingSetup")))
    , m_offDimmingSetup(new LocalDimmingSetup(this, QStringLiteral("OffDimmingSetup")))
{
}

// Creates no presets: the four pointers stay null in a copy, so its getters return null.
LocalDimmingSetupContainer::LocalDimmingSetupContainer(const LocalDimmingSetupContainer &other)
    : LocalSerializableClass(other)
{
}
