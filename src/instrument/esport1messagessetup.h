/*
 * Keeps ten on/off choices as int properties, each made of a field, an inline getter and setter, a
 * notify signal and a Q_CLASSINFO string that lists its choices. The list order is ON;off, so 0
 * means ON and 1 means off, the reverse of a C++ bool. Property names end in the port digit while
 * nameToDisplay leaves it out, so VBW1 is shown as VBW. No setter touches another switch, and
 * nothing here builds or filters sentences; that is left to code that reads the values or listens
 * to the signals.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Navigation sentence switches of the first serial port; not part of the tree.
class ESPort1MessagesSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("VBW1", "type=enum name=VBW1 nameToDisplay=VBW enumList=ON;off isProtected=true")
    Q_CLASSINFO("VTG1", "type=enum name=VTG1 nameToDisplay=VTG enumList=ON;off isProtected=true")
    Q_CLASSINFO("GGA1", "type=enum name=GGA1 nameToDisplay=GGA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GLL1", "type=enum name=GLL1 nameToDisplay=GLL enumList=ON;off isProtected=true")
    Q_CLASSINFO("VLW1", "type=enum name=VLW1 nameToDisplay=VLW enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSA1", "type=enum name=GSA1 nameToDisplay=GSA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSV1", "type=enum name=GSV1 nameToDisplay=GSV enumList=ON;off isProtected=true")
    Q_CLASSINFO("ROT1", "type=enum name=ROT1 nameToDisplay=ROT enumList=ON;off isProtected=true")
    Q_CLASSINFO("THS1", "type=enum name=THS1 nameToDisplay=THS enumList=ON;off isProtected=true")
    Q_CLASSINFO("HDT1", "type=enum name=HDT1 nameToDisplay=HDT enumList=ON;off isProtected=true")
    Q_PROPERTY(int VBW1 READ getVBW1 WRITE setVBW1 NOTIFY VBW1Changed)
    Q_PROPERTY(int VTG1 READ getVTG1 WRITE setVTG1 NOTIFY VTG1Changed)
    Q_PROPERTY(int GGA1 READ getGGA1 WRITE setGGA1 NOTIFY GGA1Changed)
    Q_PROPERTY(int GLL1 READ getGLL1 WRITE setGLL1 NOTIFY GLL1Changed)
    Q_PROPERTY(int VLW1 READ getVLW1 WRITE setVLW1 NOTIFY VLW1Changed)
    Q_PROPERTY(int GSA1 READ getGSA1 WRITE setGSA1 NOTIFY GSA1Changed)
    Q_PROPERTY(int GSV1 READ getGSV1 WRITE setGSV1 NOTIFY GSV1Changed)
    Q_PROPERTY(int ROT1 READ getROT1 WRITE setROT1 NOTIFY ROT1Changed)
    Q_PROPERTY(int THS1 READ getTHS1 WRITE setTHS1 NOTIFY THS1Changed)
    Q_PROPERTY(int HDT1 READ getHDT1 WRITE setHDT1 NOTIFY HDT1Changed)

public:
    // Neither argument has a default, so unlike ESOtherSettings an object cannot be made without a
    // name.
    ESPort1MessagesSetup(QObject *parent, const QString &name);

    // Compare the result with 0 to test for ON; used directly as a condition it would be true for
    // off.
    int getVBW1() const { return m_vbw1; }
    // Stores before emitting, so a directly connected slot reads the new state from getVBW1. The
    // signal goes out even when the value is unchanged.
    void setVBW1(int value) { m_vbw1 = value; emit VBW1Changed(value); }
    int getVTG1() const { return m_vtg1; }
    void setVTG1(int value) { m_vtg1 = value; emit VTG1Changed(value); }
    int getGGA1() const { return m_gga1; }
    void setGGA1(int value) { m_gga1 = value; emit GGA1Changed(value); }
    int getGLL1() const { return m_gll1; }
    void setGLL1(int value) { m_gll1 = value; emit GLL1Changed(value); }
    int getVLW1() const { return m_vlw1; }
    void setVLW1(int value) { m_vlw1 = value; emit VLW1Changed(value); }
    int getGSA1() const { return m_gsa1; }
    void setGSA1(int value) { m_gsa1 = value; emit GSA1Changed(value); }
    int getGSV1() const { return m_gsv1; }
    void setGSV1(int value) { m_gsv1 = value; emit GSV1Changed(value); }
    int getROT1() const { return m_rot1; }
    void setROT1(int value) { m_rot1 = value; emit ROT1Changed(value); }
    // THS and HDT both carry true heading in NMEA 0183, yet they are separate switches: turning
    // one off leaves the other as it was.
    int getTHS1() const { return m_ths1; }
    void setTHS1(int value) { m_ths1 = value; emit THS1Changed(value); }
    int getHDT1() const { return m_hdt1; }
    void setHDT1(int value) { m_hdt1 = value; emit HDT1Changed(value); }

signals:
    // The argument is the list position just stored, so a slot receives 0 for ON.
    void VBW1Changed(int value);
    void VTG1Changed(int value);
    void GGA1Changed(int value);
    void GLL1Changed(int value);
    void VLW1Changed(int value);
    void GSA1Changed(int value);
    void GSV1Changed(int value);
    void ROT1Changed(int value);
    void THS1Changed(int value);
    void HDT1Changed(int value);

private:
    // The zero initializers make every sentence start as ON until its setter writes 1.
    int m_vbw1 = 0;
    int m_vtg1 = 0;
    int m_gga1 = 0;
    int m_gll1 = 0;
    int m_vlw1 = 0;
    int m_gsa1 = 0;
    int m_gsv1 = 0;
    int m_rot1 = 0;
    int m_ths1 = 0;
    int m_hdt1 = 0;
};
