#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class SerializableClass;

// Expected class-info descriptions kept as data beside the tests: one line per
// property, "class<TAB>property<TAB>description", in declaration order.
struct DescribedProperty
{
    QString property;
    QString description;
};

QMap<QString, QList<DescribedProperty>> readDescriptionTable(const QString &path);

// Empty when the class declares exactly these descriptions, in this order, each
// on the plain property of the same position with a "<name>Changed" notify
// signal; otherwise the first difference.
QString describedPropertiesMismatch(const QMetaObject *meta, const QList<DescribedProperty> &expected);

// For classes whose class-info also holds entries that describe no property
// (information lists, catalogues): empty when the class declares exactly these
// entries, in this order, with these texts (read as UTF-8), and each entry named
// after a property sits at that property's position with a "<name>Changed"
// notify signal; otherwise the first difference. A "\n" in an expected text
// stands for a line feed.
QString classInfoMismatch(const QMetaObject *meta, const QList<DescribedProperty> &expected);

// A settings class under test and how to build one of it.
struct DescribedClass
{
    const QMetaObject *meta;
    std::function<SerializableClass *()> create;
};

QList<const QMetaObject *> metaObjectsOf(const QList<DescribedClass> &classes);

// Empty when the classes under test are exactly the classes of the table;
// otherwise what differs.
QString uncheckedClassesMismatch(const QList<const QMetaObject *> &checked,
                                 const QMap<QString, QList<DescribedProperty>> &table);

// Adds the column "classIndex" and one row per class, named after the class.
void addClassRows(const QList<const QMetaObject *> &classes);

// Adds the columns "classIndex", "property" and "emissions" and one row per
// described property, "Class.Property": 0 emissions for the setters that
// signal only a new value, 2 for every other.
void addSameValueWrittenTwiceRows(const QList<DescribedClass> &classes,
                                  const QMap<QString, QList<DescribedProperty>> &table,
                                  const std::function<bool(const QString &className, const QString &property)> &changeOnly);

// Writes the property's held value back twice: how often its notify signal
// was emitted, or -1 when a write failed or the value changed.
int notificationsForSameValueTwice(QObject *object, const QString &property);
