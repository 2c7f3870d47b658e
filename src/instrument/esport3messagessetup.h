/*
 * Repeats the switch layout of the other two port classes with names ending in 3; there is no
 * common base for the ten switches, so a change to the set of sentences has to be made in each
 * class. State lives in plain int fields, reached through typed accessors or by property name
 * through the Qt meta-object. Setters store and then notify, without comparing or checking the
 * value. With the list ON;off, 0 is ON and 1 is off, and swapping the two words would invert the
 * meaning of values already held.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Navigation sentence switches of the third serial port; not part of the tree.
class ESPort3MessagesSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("VBW3", "type=enum name=VBW3 nameToDisplay=VBW enumList=ON;off isProtected=true")
    Q_CLASSINFO("VTG3", "type=enum name=VTG3 nameToDisplay=VTG enumList=ON;off isProtected=true")
    Q_CLASSINFO("GGA3", "type=enum name=GGA3 nameToDisplay=GGA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GLL3", "type=enum name=GLL3 nameToDisplay=GLL enumList=ON;off isProtected=true")
    Q_CLASSINFO("VLW3", "type=enum name=VLW3 nameToDisplay=VLW enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSA3", "type=enum name=GSA3 nameToDisplay=GSA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSV3", "type=enum name=GSV3 nameToDisplay=GSV enumList=ON;off isProtected=true")
    Q_CLASSINFO("ROT3", "type=enum name=ROT3 nameToDisplay=ROT enumList=ON;off isProtected=true")
    Q_CLASSINFO("THS3", "type=enum name=THS3 nameToDisplay=THS enumList=ON;off isProtected=true")
    Q_CLASSINFO("HDT3", "type=enum name=HDT3 nameToDisplay=HDT enumList=ON;off isProtected=true")
    Q_PROPERTY(int VBW3 READ getVBW3 WRITE setVBW3 NOTIFY VBW3Changed)
    Q_PROPERTY(int VTG3 READ getVTG3 WRITE setVTG3 NOTIFY VTG3Changed)
    Q_PROPERTY(int GGA3 READ getGGA3 WRITE setGGA3 NOTIFY GGA3Changed)
    Q_PROPERTY(int GLL3 READ getGLL3 WRITE setGLL3 NOTIFY GLL3Changed)
    Q_PROPERTY(int VLW3 READ getVLW3 WRITE setVLW3 NOTIFY VLW3Changed)
    Q_PROPERTY(int GSA3 READ getGSA3 WRITE setGSA3 NOTIFY GSA3Changed)
    Q_PROPERTY(int GSV3 READ getGSV3 WRITE setGSV3 NOTIFY GSV3Changed)
    Q_PROPERTY(int ROT3 READ getROT3 WRITE setROT3 NOTIFY ROT3Changed)
    Q_PROPERTY(int THS3 READ getTHS3 WRITE setTHS3 NOTIFY THS3Changed)
    Q_PROPERTY(int HDT3 READ getHDT3 WRITE setHDT3 NOTIFY HDT3Changed)

public:
    // An object needs an explicit name and parent argument; nullptr is a valid pointer value, but
    // it must be written out.
    ESPort3MessagesSetup(QObject *parent, const QString &name);

    // ON is 0 here, so getVBW3() == 0 is the test for an enabled sentence.
    int getVBW3() const { return m_vbw3; }
    // Emits on each call, so a slot that writes this property back unconditionally would call the
    // setter again without end.
    void setVBW3(int value) { m_vbw3 = value; emit VBW3Changed(value); }
    int getVTG3() const { return m_vtg3; }
    void setVTG3(int value) { m_vtg3 = value; emit VTG3Changed(value); }
    // GGA and GLL both carry a position, but they are switched independently; stopping position
    // output takes a write to each.
    int getGGA3() const { return m_gga3; }
    void setGGA3(int value) { m_gga3 = value; emit GGA3Changed(value); }
    int getGLL3() const { return m_gll3; }
    void setGLL3(int value) { m_gll3 = value; emit GLL3Changed(value); }
    int getVLW3() const { return m_vlw3; }
    void setVLW3(int value) { m_vlw3 = value; emit VLW3Changed(value); }
    int getGSA3() const { return m_gsa3; }
    void setGSA3(int value) { m_gsa3 = value; emit GSA3Changed(value); }
    int getGSV3() const { return m_gsv3; }
    void setGSV3(int value) { m_gsv3 = value; emit GSV3Changed(value); }
    int getROT3() const { return m_rot3; }
    void setROT3(int value) { m_rot3 = value; emit ROT3Changed(value); }
    int getTHS3() const { return m_ths3; }
    void setTHS3(int value) { m_ths3 = value; emit THS3Changed(value); }
    int getHDT3() const { return m_hdt3; }
    void setHDT3(int value) { m_hdt3 = value; emit HDT3Changed(value); }

signals:
    // Carries the stored position, 0 for ON or 1 for off, so a receiver need not call the getter.
    void VBW3Changed(int value);
    void VTG3Changed(int value);
    void GGA3Changed(int value);
    void GLL3Changed(int value);
    void VLW3Changed(int value);
    void GSA3Changed(int value);
    void GSV3Changed(int value);
    void ROT3Changed(int value);
    void THS3Changed(int value);
    void HDT3Changed(int value);

private:
    // Starting at 0 means starting as ON; an initializer of 1 would make a sentence start as off.
    int m_vbw3 = 0;
    int m_vtg3 = 0;
    int m_gga3 = 0;
    int m_gll3 = 0;
    int m_vlw3 = 0;
    int m_gsa3 = 0;
    int m_gsv3 = 0;
    int m_rot3 = 0;
    int m_ths3 = 0;
    int m_hdt3 = 0;
};
