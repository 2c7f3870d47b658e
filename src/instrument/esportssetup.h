/*
 * Keeps three independent speed choices as ints, each exposed as a Qt property with its own setter
 * and change signal. The choices share one list of rates, repeated as text in each class info
 * entry, so a new rate has to be added in all three.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Baud rates of the three serial ports as one group; not part of the tree.
class ESPortsSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Baud1", "type=enum name=Baud1 nameToDisplay=Baud_1 enumList=4800;38400;115200 isProtected=true")
    Q_CLASSINFO("Baud2", "type=enum name=Baud2 nameToDisplay=Baud_2 enumList=4800;38400;115200 isProtected=true")
    Q_CLASSINFO("Baud3", "type=enum name=Baud3 nameToDisplay=Baud_3 enumList=4800;38400;115200 isProtected=true")
    Q_PROPERTY(int Baud1 READ getBaud1 WRITE setBaud1 NOTIFY Baud1Changed)
    Q_PROPERTY(int Baud2 READ getBaud2 WRITE setBaud2 NOTIFY Baud2Changed)
    Q_PROPERTY(int Baud3 READ getBaud3 WRITE setBaud3 NOTIFY Baud3Changed)

public:
    ESPortsSetup(QObject *parent, const QString &name);

    int getBaud1() const { return m_baud1; }
    // Stores first and emits second, so slots reading getBaud1() get the new value; the other two
    // rates stay untouched.
    void setBaud1(int value) { m_baud1 = value; emit Baud1Changed(value); }
    int getBaud2() const { return m_baud2; }
    void setBaud2(int value) { m_baud2 = value; emit Baud2Changed(value); }
    int getBaud3() const { return m_baud3; }
    void setBaud3(int value) { m_baud3 = value; emit Baud3Changed(value); }

signals:
    void Baud1Changed(int value);
    void Baud2Changed(int value);
    void Baud3Changed(int value);

private:
    int m_baud1 = 0;
    int m_baud2 = 0;
    int m_baud3 = 0;
};
