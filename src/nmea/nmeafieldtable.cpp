/*
 * Parses the rows of a field table once and later creates the field objects from them. The
 * constructor stores schemas in row order with a name-to-index hash, and createFields walks the
 * same order, so one index means the same field in the table and in the returned vector.
 */
#include "nmea/nmeafieldtable.h"

#include "settings/validatedproperty.h"

#include <QDebug>
#include <QObject>
#include <QVariant>

NmeaFieldTable::NmeaFieldTable(std::initializer_list<NmeaFieldDeclaration> declarations)
{
    m_schemas.reserve(int(declarations.size()));
    for (const NmeaFieldDeclaration &declaration : declarations) {
        const QByteArray name(declaration.name ? declaration.name : "");
        // Fields are found by name, so a nameless or repeated one is a table error.
        if (name.isEmpty() || m_indexes.contains(name)) {
            qDebug().noquote()
                << QStringLiteral("void NmeaMessage::initializeProperties(): classinfo name and property name don't match: ")
                       + QString::fromLatin1(name);
            throw "void NmeaMessage::initializeProperties(): classinfo name and property name don't match!";
        }
        // The size before the append is the index the schema is about to get, so the first row
        // gets 0.
        m_indexes.insert(name, m_schemas.size());
        m_schemas.append(NmeaFieldSchema::parse(name, QString::fromLatin1(declaration.schema)));
    }
}

QVector<ValidatedProperty *> NmeaFieldTable::createFields(QObject *holder) const
{
    QVector<ValidatedProperty *> fields;
    fields.reserve(m_schemas.size());
    for (const NmeaFieldSchema &schema : m_schemas) {
        ValidatedProperty *field = schema.createField(holder);
        fields.append(field);
        // The property holds just the pointer; holder owns the field as its parent.
        holder->setProperty(schema.name().constData(), QVariant::fromValue(field));
    }
    return fields;
}
