/*
 * Keeps one int per navigation sentence and exposes each as a Qt property with a getter, a setter
 * and a change signal. The property names end in 4, while the label in the class info drops the
 * digit, so VBW4 is labelled VBW; code that looks a property up needs the long form. The switches
 * are independent: no setter reads or changes another one. The class only stores and announces the
 * values and sends no sentences itself.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Navigation sentence switches of the network port; not part of the tree.
class ESPortUDPMessagesSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("VBW4", "type=enum name=VBW4 nameToDisplay=VBW enumList=ON;off isProtected=true")
    Q_CLASSINFO("VTG4", "type=enum name=VTG4 nameToDisplay=VTG enumList=ON;off isProtected=true")
    Q_CLASSINFO("GGA4", "type=enum name=GGA4 nameToDisplay=GGA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GLL4", "type=enum name=GLL4 nameToDisplay=GLL enumList=ON;off isProtected=true")
    Q_CLASSINFO("VLW4", "type=enum name=VLW4 nameToDisplay=VLW enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSA4", "type=enum name=GSA4 nameToDisplay=GSA enumList=ON;off isProtected=true")
    Q_CLASSINFO("GSV4", "type=enum name=GSV4 nameToDisplay=GSV enumList=ON;off isProtected=true")
    Q_CLASSINFO("ROT4", "type=enum name=ROT4 nameToDisplay=ROT enumList=ON;off isProtected=true")
    Q_CLASSINFO("THS4", "type=enum name=THS4 nameToDisplay=THS enumList=ON;off isProtected=true")
    Q_CLASSINFO("HDT4", "type=enum name=HDT4 nameToDisplay=HDT enumList=ON;off isProtected=true")
    Q_PROPERTY(int VBW4 READ getVBW4 WRITE setVBW4 NOTIFY VBW4Changed)
    Q_PROPERTY(int VTG4 READ getVTG4 WRITE setVTG4 NOTIFY VTG4Changed)
    Q_PROPERTY(int GGA4 READ getGGA4 WRITE setGGA4 NOTIFY GGA4Changed)
    Q_PROPERTY(int GLL4 READ getGLL4 WRITE setGLL4 NOTIFY GLL4Changed)
    Q_PROPERTY(int VLW4 READ getVLW4 WRITE setVLW4 NOTIFY VLW4Changed)
    Q_PROPERTY(int GSA4 READ getGSA4 WRITE setGSA4 NOTIFY GSA4Changed)
    Q_PROPERTY(int GSV4 READ getGSV4 WRITE setGSV4 NOTIFY GSV4Changed)
    Q_PROPERTY(int ROT4 READ getROT4 WRITE setROT4 NOTIFY ROT4Changed)
    Q_PROPERTY(int THS4 READ getTHS4 WRITE setTHS4 NOTIFY THS4Changed)
    Q_PROPERTY(int HDT4 READ getHDT4 WRITE setHDT4 NOTIFY HDT4Changed)

public:
    ESPortUDPMessagesSetup(QObject *parent, const QString &name);

    int getVBW4() const { return m_vbw4; }
    // Writes the member before emitting, so a directly connected slot can call getVBW4() and see
    // the new value. The signal goes out on each call, even for an unchanged value, so a slot that
    // writes the same property back would recurse without end unless it compares first.
    void setVBW4(int value) { m_vbw4 = value; emit VBW4Changed(value); }
    int getVTG4() const { return m_vtg4; }
    void setVTG4(int value) { m_vtg4 = value; emit VTG4Changed(value); }
    int getGGA4() const { return m_gga4; }
    void setGGA4(int value) { m_gga4 = value; emit GGA4Changed(value); }
    int getGLL4() const { return m_gll4; }
    void setGLL4(int value) { m_gll4 = value; emit GLL4Changed(value); }
    int getVLW4() const { return m_vlw4; }
    void setVLW4(int value) { m_vlw4 = value; emit VLW4Changed(value); }
    int getGSA4() const { return m_gsa4; }
    void setGSA4(int value) { m_gsa4 = value; emit GSA4Changed(value); }
    int getGSV4() const { return m_gsv4; }
    void setGSV4(int value) { m_gsv4 = value; emit GSV4Changed(value); }
    int getROT4() const { return m_rot4; }
    void setROT4(int value) { m_rot4 = value; emit ROT4Changed(value); }
    int getTHS4() const { return m_ths4; }
    void setTHS4(int value) { m_ths4 = value; emit THS4Changed(value); }
    int getHDT4() const { return m_hdt4; }
    void setHDT4(int value) { m_hdt4 = value; emit HDT4Changed(value); }

signals:
    // Each signal carries one int, the type of its property, as Qt requires of a NOTIFY signal
    // that has a parameter.
    void VBW4Changed(int value);
    void VTG4Changed(int value);
    void GGA4Changed(int value);
    void GLL4Changed(int value);
    void VLW4Changed(int value);
    void GSA4Changed(int value);
    void GSV4Changed(int value);
    void ROT4Changed(int value);
    void THS4Changed(int value);
    void HDT4Changed(int value);

private:
    // ON comes first in the choice list, so if the int counts positions from 0, a fresh object
    // stands for ON; do not read it as a C++ truth value.
    int m_vbw4 = 0;
    int m_vtg4 = 0;
    int m_gga4 = 0;
    int m_gll4 = 0;
    int m_vlw4 = 0;
    int m_gsa4 = 0;
    int m_gsv4 = 0;
    int m_rot4 = 0;
    int m_ths4 = 0;
    int m_hdt4 = 0;
};
