/*
 * Groups the device choice, the switches for received and sent traffic and the error switches
 * under one setup. The four parts are made in the main constructor and given this object as
 * parent; the getters hand out the pointers themselves, so a change made through one acts on the
 * shared part.
 */
#pragma once

#include "instrument/commserrorloggingsetup.h"
#include "instrument/commsloggingcommonsetup.h"
#include "instrument/commsportloggingsetup.h"
#include "settings/setupserializableclass.h"

#include <QString>

// Which communication traffic is logged, and to which device.
class CommsLoggingSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(CommsLoggingCommonSetup *CommonLoggingSetup READ getCommonLoggingSetup CONSTANT)
    Q_PROPERTY(CommsPortLoggingSetup *InputLoggingSetup READ getInputLoggingSetup CONSTANT)
    Q_PROPERTY(CommsPortLoggingSetup *OutputLoggingSetup READ getOutputLoggingSetup CONSTANT)
    Q_PROPERTY(CommsErrorLoggingSetup *ErrorLoggingSetup READ getErrorLoggingSetup CONSTANT)

public:
    explicit CommsLoggingSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    CommsLoggingSetup(const CommsLoggingSetup &other) : SetupSerializableClass(other) {}

    // The properties are CONSTANT because the pointer stays the same; a changed value is announced
    // by the part's own signal, not by this class. Callers must not delete what they get here.
    CommsLoggingCommonSetup *getCommonLoggingSetup() const { return m_commonLoggingSetup; }
    CommsPortLoggingSetup *getInputLoggingSetup() const { return m_inputLoggingSetup; }
    CommsPortLoggingSetup *getOutputLoggingSetup() const { return m_outputLoggingSetup; }
    CommsErrorLoggingSetup *getErrorLoggingSetup() const { return m_errorLoggingSetup; }

private:
    CommsLoggingCommonSetup *m_commonLoggingSetup = nullptr;
    CommsPortLoggingSetup *m_inputLoggingSetup = nullptr;
    CommsPortLoggingSetup *m_outputLoggingSetup = nullptr;
    CommsErrorLoggingSetup *m_errorLoggingSetup = nullptr;
};
