#pragma once

#include <QObject>

class ValidatedFloatProperty;
class ZdaData;

// The one holder of navigation data received from other bridge equipment.
// Sentence handlers write its fields by name; time keeping reads them.
class NmeaData : public QObject
{
    Q_OBJECT

public:
    static NmeaData *getInstance();

    // The last date-and-time record from any source.
    ZdaData *zdaData() const { return m_zdaData; }
    ValidatedFloatProperty *getUtcOfPosition() const { return m_utcOfPosition; }

private:
    NmeaData();

    ZdaData *m_zdaData = nullptr;
    ValidatedFloatProperty *m_utcOfPosition = nullptr;
};
