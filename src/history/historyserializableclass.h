#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// Base of the depth-history records: a comma-separated text form driven by the
// record's Qt properties (from index 1), with nested records, lists and a
// validity flag per property.
class HistorySerializableClass : public QObject
{
    Q_OBJECT

public:
    explicit HistorySerializableClass(QObject *parent = nullptr);
    // Copies the object name and the validity table, so that a copy writes the
    // same text once its derived class has copied the values.
    HistorySerializableClass(const HistorySerializableClass &source);

    virtual QString toString();
    virtual QString toStringWithItemSeparator();
    virtual QString toStringWithoutItemSeparator();
    // Consumes this record's fields from the front of text and leaves the rest in it.
    virtual bool fromString(QString &text);

    // Set while the record is written in its with-separator form; the list
    // writer reads it from the object that holds the list.
    bool isWithItemSeparator() const { return withItemSeparator; }

    bool isPropertyValid(const QString &name) const;
    bool areAllPropertiesValid() const;
    void initializeProperties(const bool &valid);
    void setPropertyValidity(const QString &name, bool valid);
    void applyClassInfoDefaults();

    static void registerMetaTypes();

protected:
    // For the copy constructors of derived records: the base one cannot see
    // their properties yet.
    void copyPropertiesFrom(const HistorySerializableClass &source);

    bool withItemSeparator = false;

private:
    QList<HistorySerializableClass *> childRecords() const;
    bool hasDescendantRecords() const;
    static HistorySerializableClass *childRecord(const QVariant &value);
    QString fieldText(const QVariant &value);

    QHash<QString, bool> propertyValidity;
};
