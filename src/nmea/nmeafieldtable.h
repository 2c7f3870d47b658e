#pragma once

#include "nmea/nmeafieldschema.h"

#include <QHash>
#include <QVector>

#include <initializer_list>

// One row of a sentence class's or data holder's field table: the field's
// name and its schema text. Row k is field k + 1 of the sentence.
struct NmeaFieldDeclaration
{
    const char *name;
    const char *schema;
};

// The fields of one class, in field order, with their schemas parsed once.
// A class keeps its table in a function-local static, so a schema error
// throws at the first construction of an object of that class.
class NmeaFieldTable
{
public:
    NmeaFieldTable(std::initializer_list<NmeaFieldDeclaration> declarations);

    int size() const { return m_schemas.size(); }
    const NmeaFieldSchema &at(int index) const { return m_schemas.at(index); }
    QByteArray nameAt(int index) const { return m_schemas.at(index).name(); }
    // -1 for a name that is not a field of the table.
    int indexOf(const QByteArray &name) const { return m_indexes.value(name, -1); }

    // Builds one field object per row as children of holder and makes each
    // readable and writable by its name through holder's property system.
    QVector<ValidatedProperty *> createFields(QObject *holder) const;

private:
    QVector<NmeaFieldSchema> m_schemas;
    QHash<QByteArray, int> m_indexes;
};
