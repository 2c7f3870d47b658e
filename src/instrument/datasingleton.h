#pragma once

#include <QObject>
#include <QString>

class AbstractDataClass;

// Hands out the root data object of the system chosen by key; "es" selects the
// echo sounder's.
class DataSingleton : public QObject
{
    Q_OBJECT

public:
    static DataSingleton *getInstance();

    AbstractDataClass *getData() const { return data; }
    // A key containing "es" in any letter case selects the echo sounder's root;
    // any other key leaves the selection as it is.
    void setDataForSystem(const QString &system);

private:
    DataSingleton();

    AbstractDataClass *data;
};
