#pragma once

// How an alert left unacknowledged escalates. Travels as a plain integer; the
// table text of EscalationNone is "None".
enum EscalationKind {
    EscalationNone = 0,
    WarningToWarning = 1,
    WarningToAlarm = 2,
    AlarmToAlarm = 3
};
