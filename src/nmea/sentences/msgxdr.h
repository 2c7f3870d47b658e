#pragma once

#include "nmea/nmeamessage.h"

#include <QList>
#include <QStringList>

// XDR: any number of measurement groups of four fields (type, value, unit,
// name). Only linear displacements in metres are kept: the drafts at named
// transducer positions. Parsed here, not by a field table; never sent.
class MsgXdr : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgXdr(const QString &talker, QObject *parent = nullptr);

    // Keeps every whole group of type "D", a value of zero or more, unit "M"
    // and a name; other groups are skipped. Always SentenceOk.
    int deserializeParamaters(const QString &fields) override;

    QStringList getTransducerTypes() const { return m_transducerTypes; }
    QList<float> getMeasurements() const { return m_measurements; }
    QStringList getUnits() const { return m_units; }
    QStringList getTransducerNames() const { return m_transducerNames; }

protected:
    void resetOwnValues() override;

private:
    QStringList m_transducerTypes;
    QList<float> m_measurements;
    QStringList m_units;
    QStringList m_transducerNames;
};
