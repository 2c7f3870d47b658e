#pragma once

#include <QObject>
#include <QString>

// Base of the depth-history records and of the object that holds a list of them.
class HistorySerializableClass : public QObject
{
    Q_OBJECT

public:
    explicit HistorySerializableClass(QObject *parent = nullptr);

    virtual QString toString();
    virtual QString toStringWithItemSeparator();
    virtual QString toStringWithoutItemSeparator();

    // Set while the record is written in its with-separator form; the list
    // writer reads it from the object that holds the list.
    bool isWithItemSeparator() const { return withItemSeparator; }

protected:
    bool withItemSeparator = false;
};
