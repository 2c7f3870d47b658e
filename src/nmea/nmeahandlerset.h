#pragma once

#include "nmea/nmeahandlerregistration.h"

#include <QList>
#include <QString>
#include <QVector>

#include <initializer_list>

class SystemInformation;

// One row of a handler set: which handler to build, and what the set changes
// on it after construction.
struct NmeaHandlerSetRow
{
    enum DataObjectChange { KeepDataObject, UseRuntimeData };

    NmeaHandlerRegistration::Table table;
    const char *formatter;
    // The set switches the handler's periodic output off.
    bool clearPeriodicOutput = false;
    // UseRuntimeData: data and output data object become the runtime root.
    DataObjectChange dataObject = KeepDataObject;
};

// The handlers one kind of unit registers, in registration order. The sets are
// tables: a product's handlers change by changing rows here.
class NmeaHandlerSet
{
public:
    NmeaHandlerSet(const char *name, std::initializer_list<NmeaHandlerSetRow> rows);

    QString name() const { return m_name; }
    const QVector<NmeaHandlerSetRow> &rows() const { return m_rows; }

    static const NmeaHandlerSet &satelliteLogSet();
    static const NmeaHandlerSet &wx8Set();
    static const NmeaHandlerSet &echoSounderSet();
    static const NmeaHandlerSet &furtherProductSet();
    static const NmeaHandlerSet &commonSet();

    // The product's set, when its product and role have one; null otherwise.
    static const NmeaHandlerSet *productSetFor(const SystemInformation &identity);
    // The product's set (if any), then the common set.
    static QList<const NmeaHandlerSet *> setsFor(const SystemInformation &identity);

private:
    QString m_name;
    QVector<NmeaHandlerSetRow> m_rows;
};
