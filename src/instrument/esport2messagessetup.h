/*
 * Holds the same ten switches as ESPort1MessagesSetup under names ending in 2, in a class of its
 * own with separate fields and signals. A write passes through the inline setter into the field
 * and then out through the notify signal; the Q_CLASSINFO strings describe the choices but take no
 * part in that path. Because each list reads ON;off, 0 is ON and 1 is off. The digit keeps
 * property names distinct between ports, while nameToDisplay drops it, so VTG2 is shown as VTG. A
 * sentence added here needs its class info, property, accessors, signal and field together.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Navigation sentence switches of the second serial port; not part of the tree.
class ESPort2MessagesSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("VBW2", "type=enum name=VBW2 nameToDisplay=VBW enumList=ON;off isProtected=true")
    Q_CLASSINFO("VTG2", "type=enum name=VTG2 nameToDisplay=VTG enumList=ON;off isProtected=true")
    Q_CLASSINFO("GGA2", "type=enum name=GGA2 nameToDisplay=GGA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GLL2", "type=enum name=GLL2 nameToDisplay=GLL enumList=ON;off isProtected=true")
    Q_CLASSINFO("VLW2", "type=enum name=VLW2 nameToDisplay=VLW enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSA2", "type=enum name=GSA2 nameToDisplay=GSA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSV2", "type=enum name=GSV2 nameToDisplay=GSV enumList=ON;off isProtected=true")
    Q_CLASSINFO("ROT2", "type=enum name=ROT2 nameToDisplay=ROT enumList=ON;off isProtected=true")
    Q_CLASSINFO("THS2", "type=enum name=THS2 nameToDisplay=THS enumList=ON;off isProtected=true")
    Q_CLASSINFO("HDT2", "type=enum name=HDT2 nameToDisplay=HDT enumList=ON;off isProtected=true")
    Q_PROPERTY(int VBW2 READ getVBW2 WRITE setVBW2 NOTIFY VBW2Changed)
    Q_PROPERTY(int VTG2 READ getVTG2 WRITE setVTG2 NOTIFY VTG2Changed)
    Q_PROPERTY(int GGA2 READ getGGA2 WRITE setGGA2 NOTIFY GGA2Changed)
    Q_PROPERTY(int GLL2 READ getGLL2 WRITE setGLL2 NOTIFY GLL2Changed)
    Q_PROPERTY(int VLW2 READ getVLW2 WRITE setVLW2 NOTIFY VLW2Changed)
    Q_PROPERTY(int GSA2 READ getGSA2 WRITE setGSA2 NOTIFY GSA2Changed)
    Q_PROPERTY(int GSV2 READ getGSV2 WRITE setGSV2 NOTIFY GSV2Changed)
    Q_PROPERTY(int ROT2 READ getROT2 WRITE setROT2 NOTIFY ROT2Changed)
    Q_PROPERTY(int THS2 READ getTHS2 WRITE setTHS2 NOTIFY THS2Changed)
    Q_PROPERTY(int HDT2 READ getHDT2 WRITE setHDT2 NOTIFY HDT2Changed)

public:
    // Parent and name are both mandatory, so the class has no default constructor.
    ESPort2MessagesSetup(QObject *parent, const QString &name);

    // Returns a position, not a truth value: 0 is ON, so a plain if on the result would take the
    // branch for off.
    int getVBW2() const { return m_vbw2; }
    // Any int is accepted and announced, although the list has entries for 0 and 1 only; callers
    // keep to those two.
    void setVBW2(int value) { m_vbw2 = value; emit VBW2Changed(value); }
    int getVTG2() const { return m_vtg2; }
    void setVTG2(int value) { m_vtg2 = value; emit VTG2Changed(value); }
    int getGGA2() const { return m_gga2; }
    void setGGA2(int value) { m_gga2 = value; emit GGA2Changed(value); }
    int getGLL2() const { return m_gll2; }
    void setGLL2(int value) { m_gll2 = value; emit GLL2Changed(value); }
    int getVLW2() const { return m_vlw2; }
    void setVLW2(int value) { m_vlw2 = value; emit VLW2Changed(value); }
    // GSA and GSV both concern satellites, but each has its own switch, so silencing one does not
    // silence the other.
    int getGSA2() const { return m_gsa2; }
    void setGSA2(int value) { m_gsa2 = value; emit GSA2Changed(value); }
    int getGSV2() const { return m_gsv2; }
    void setGSV2(int value) { m_gsv2 = value; emit GSV2Changed(value); }
    int getROT2() const { return m_rot2; }
    void setROT2(int value) { m_rot2 = value; emit ROT2Changed(value); }
    int getTHS2() const { return m_ths2; }
    void setTHS2(int value) { m_ths2 = value; emit THS2Changed(value); }
    int getHDT2() const { return m_hdt2; }
    void setHDT2(int value) { m_hdt2 = value; emit HDT2Changed(value); }

signals:
    // Sent after the field is written, on every setter call, so a slot that must act only on a
    // difference has to remember the previous value.
    void VBW2Changed(int value);
    void VTG2Changed(int value);
    void GGA2Changed(int value);
    void GLL2Changed(int value);
    void VLW2Changed(int value);
    void GSA2Changed(int value);
    void GSV2Changed(int value);
    void ROT2Changed(int value);
    void THS2Changed(int value);
    void HDT2Changed(int value);

private:
    // Zero stands for ON, so a new object has all its sentences switched on.
    int m_vbw2 = 0;
    int m_vtg2 = 0;
    int m_gga2 = 0;
    int m_gll2 = 0;
    int m_vlw2 = 0;
    int m_gsa2 = 0;
    int m_gsv2 = 0;
    int m_rot2 = 0;
    int m_ths2 = 0;
    int m_hdt2 = 0;
};
