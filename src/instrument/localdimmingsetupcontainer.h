/*
 * Groups four separately created preset objects and hands out pointers to them through read-only
 * properties. The pointers are set once, in the constructor, so the properties are constant, and a
 * change inside a preset is announced by that preset's own signals, not by the container.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

// Enough here because the header only handles pointers; code that calls into a preset needs the
// full class definition.
class LocalDimmingSetup;

// Holds the four dimming presets; it has no file of its own, each preset has one.
class LocalDimmingSetupContainer : public LocalSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(LocalDimmingSetup *DayDimmingSetup READ getDayDimmingSetup CONSTANT)
    Q_PROPERTY(LocalDimmingSetup *TwilightDimmingSetup READ getTwilightDimmingSetup CONSTANT)
    Q_PROPERTY(LocalDimmingSetup *NightDimmingSetup READ getNightDimmingSetup CONSTANT)
    Q_PROPERTY(LocalDimmingSetup *OffDimmingSetup READ getOffDimmingSetup CONSTANT)

public:
    explicit LocalDimmingSetupContainer(QObject *parent = nullptr,
                                        const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    LocalDimmingSetupContainer(const LocalDimmingSetupContainer &other);

    // The container keeps using the same object, so callers must not delete the result.
    LocalDimmingSetup *getDayDimmingSetup() const { return m_dayDimmingSetup; }
    LocalDimmingSetup *getTwilightDimmingSetup() const { return m_twilightDimmingSetup; }
    LocalDimmingSetup *getNightDimmingSetup() const { return m_nightDimmingSetup; }
    LocalDimmingSetup *getOffDimmingSetup() const { return m_offDimmingSetup; }

private:
    LocalDimmingSetup *m_dayDimmingSetup = nullptr;
    LocalDimmingSetup *m_twilightDimmingSetup = nullptr;
    LocalDimmingSetup *m_nightDimmingSetup = nullptr;
    LocalDimmingSetup *m_offDimmingSetup = nullptr;
};
