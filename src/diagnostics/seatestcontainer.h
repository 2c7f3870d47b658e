/*
 * Groups the setup, results, commands, status and zone selection of a sea trial under one object,
 * so that they can be reached through its properties. The children are created once in the
 * constructor and then only handed out by pointer.
 */
#pragma once

#include "diagnostics/seatestcommands.h"
#include "diagnostics/seatestresults.h"
#include "diagnostics/seatestsetup.h"
#include "diagnostics/seateststatus.h"
#include "diagnostics/seatestzoneselectionsetup.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The settings of a sea trial, each child named after the property that holds it.
class SeaTestContainer : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(SeaTestSetup *SeaTestStp READ getSeaTestStp CONSTANT)
    Q_PROPERTY(SeaTestResults *SeaTestTempRes READ getSeaTestTempRes CONSTANT)
    Q_PROPERTY(SeaTestCommands *SeaTestCmds READ getSeaTestCmds CONSTANT)
    Q_PROPERTY(SeaTestStatus *SeaTestStatusObj READ getSeaTestStatusObj CONSTANT)
    Q_PROPERTY(SeaTestZoneSelectionSetup *SeaTestZoneSelStp READ getSeaTestZoneSelStp CONSTANT)

public:
    explicit SeaTestContainer(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    // Callers get the container's own child, not a copy, so changes made through the pointer are
    // seen by everyone using it.
    SeaTestSetup *getSeaTestStp() const { return m_seaTestStp; }
    SeaTestResults *getSeaTestTempRes() const { return m_seaTestTempRes; }
    SeaTestCommands *getSeaTestCmds() const { return m_seaTestCmds; }
    SeaTestStatus *getSeaTestStatusObj() const { return m_seaTestStatusObj; }
    SeaTestZoneSelectionSetup *getSeaTestZoneSelStp() const { return m_seaTestZoneSelStp; }

private:
    // Assigned in the constructor and never replaced, which is what the CONSTANT properties
    // promise: they have no notify signal to announce a new pointer.
    SeaTestSetup *m_seaTestStp = nullptr;
    SeaTestResults *m_seaTestTempRes = nullptr;
    SeaTestCommands *m_seaTestCmds = nullptr;
    SeaTestStatus *m_seaTestStatusObj = nullptr;
    SeaTestZoneSelectionSetup *m_seaTestZoneSelStp = nullptr;
};
