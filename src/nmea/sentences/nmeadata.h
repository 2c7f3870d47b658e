#pragma once

#include <QObject>
#include <QString>

class DtmData;
class GsaData;
class PvrlDatData;
class PvrlDptData;
class RmcData;
class ValidatedFloatProperty;
class ValidatedProperty;
class ZdaData;

// The one holder of navigation data received from other bridge equipment.
// Sentence handlers write its fields by name; time keeping, the raw-data
// logger and the receipt printer read them. Each field is a property of the
// object under its name, holding its ValidatedProperty; readers test validity
// first. Written in the GUI thread only: readers elsewhere are handed copies.
class NmeaData : public QObject
{
    Q_OBJECT

public:
    static NmeaData *getInstance();

    // The last date-and-time record from any source.
    ZdaData *zdaData() const { return m_zdaData; }
    PvrlDptData *pvrlDptData() const { return m_pvrlDptData; }
    // Null unless the product is one of the speed logs that report DAT records.
    PvrlDatData *pvrlDatData() const { return m_pvrlDatData; }

    // The records of GNSS source 1 for source 1, of source 2 for any other value.
    GsaData *gpsGsaData(int source) const { return source == 1 ? m_gsaData1 : m_gsaData2; }
    RmcData *gpsRmcData(int source) const { return source == 1 ? m_rmcData1 : m_rmcData2; }
    ZdaData *gpsZdaData(int source) const { return source == 1 ? m_zdaData1 : m_zdaData2; }
    DtmData *gpsDtmData(int source) const { return source == 1 ? m_dtmData1 : m_dtmData2; }
    // The GNSS source of a sentence received on the named port: 1 on
    // "Serial_1", 2 on every other port.
    static int gnssSource(const QString &portName);

    // The field of that name, null for a name that is not one of its fields.
    ValidatedProperty *field(const char *name) const;
    ValidatedFloatProperty *getUtcOfPosition() const { return m_utcOfPosition; }

    // The stored ddmm.mmmm / dddmm.mmmm position as signed decimal degrees,
    // whether or not it is valid; negative unless the hemisphere is "N" / "E".
    double latitudeDegrees() const;
    double longitudeDegrees() const;

signals:
    void vtgReceived(bool is_valid);
    void rotReceived(bool is_valid);
    void thsReceived(bool is_valid);
    void ggaReceived();
    void dtmReceived(bool is_valid);
    void rmcReceived(bool is_valid);
    void vbwReceived(bool is_valid);
    void vbwfReceived(bool is_valid);
    void mtwfReceived(bool is_valid);
    void tripSetSignal(float trip);
    void totalSetSignal(float total);

private:
    NmeaData();

    double signedDegrees(const char *valueName, const char *hemisphereName, const QString &positive) const;

    ZdaData *m_zdaData = nullptr;
    PvrlDptData *m_pvrlDptData = nullptr;
    PvrlDatData *m_pvrlDatData = nullptr;
    GsaData *m_gsaData1 = nullptr;
    GsaData *m_gsaData2 = nullptr;
    RmcData *m_rmcData1 = nullptr;
    RmcData *m_rmcData2 = nullptr;
    ZdaData *m_zdaData1 = nullptr;
    ZdaData *m_zdaData2 = nullptr;
    DtmData *m_dtmData1 = nullptr;
    DtmData *m_dtmData2 = nullptr;
    ValidatedFloatProperty *m_utcOfPosition = nullptr;
};
