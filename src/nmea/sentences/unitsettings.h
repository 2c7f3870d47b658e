#pragma once

#include <QString>

class CU_R550_Setup;
class ESOptionsSetup;
class ESTH35Setup;
class NmeaMessage;

// The settings the unit-to-unit sentences read and write, and small helpers
// for the text fields of proprietary sentences.
namespace UnitSettings {

// "DisplaySetup": the control unit's own identity and pairing.
CU_R550_Setup *display();
// "TH35Setup": the junction box's identity and the standby mode.
ESTH35Setup *junctionBox();
// "OptionsSetup": the transceiver's serial number and firmware.
ESOptionsSetup *options();

// The field's text; empty when the field is not valid or does not exist.
QString text(NmeaMessage *message, const char *field);
// The field's integer; 0 when empty or not an integer field.
int number(NmeaMessage *message, const char *field);
// Sets the field from text; an empty text leaves the field empty.
void setText(NmeaMessage *message, const char *field, const QString &value);

// Who sent a received sentence, as a line shows it: the group's source SFI,
// else its port.
QString sender(NmeaMessage *received);

} // namespace UnitSettings
