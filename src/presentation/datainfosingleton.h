#pragma once

#include <QObject>

class ESDataInfoClass;

// Hands out the data-info holder of the current system.
class DataInfoSingleton : public QObject
{
    Q_OBJECT

public:
    static DataInfoSingleton *getInstance();

    ESDataInfoClass *dataInfo() const { return m_dataInfo; }
    // A name containing "es" in any case selects the echo sounder; any other
    // name keeps the current holder.
    void selectSystem(const QString &system_name);

private:
    explicit DataInfoSingleton(QObject *parent = nullptr);

    ESDataInfoClass *m_dataInfo = nullptr;
};
