#pragma once

#include "nmea/nmeahandler.h"

#include <QList>

// Base of a handler that sends one sentence of its formatter per data object
// of a list, each filled from its own object.
class NmeaMultiObjectHandler : public NmeaHandler
{
    Q_OBJECT

public:
    // The list must not be empty; the objects stay their owners'.
    NmeaMultiObjectHandler(const QList<QObject *> &dataObjects, const QString &formatter,
                           bool periodicOutput, QObject *parent = nullptr, bool proprietary = false);

    // The last object of the list stays the data and output data object.
    QStringList getSentencesToSend() override;

    QList<QObject *> getDataObjects() const { return m_dataObjects; }

private:
    QList<QObject *> m_dataObjects;
};
