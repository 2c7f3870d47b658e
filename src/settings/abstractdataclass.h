#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class SetupSerializableClass;
class RuntimeSerializableClass;
class LocalSerializableClass;

// Interface of a system's root data object. Its constructor ties the settings
// hub to the send path: every text a settings object sends leaves as parseData
// with the formatter "PVRLAVG".
class AbstractDataClass : public QObject
{
    Q_OBJECT

public:
    explicit AbstractDataClass(QObject *parent = nullptr);
    ~AbstractDataClass() override;

    virtual void createDataObjects() = 0;
    virtual SetupSerializableClass *getSetupData() = 0;
    virtual RuntimeSerializableClass *getRuntimeData() = 0;
    virtual LocalSerializableClass *getLocalSetupData() = 0;

signals:
    void parseData(QString string, QString formatter, QStringList destination_sfis);

private slots:
    void testSlot(QString string, QStringList destination_sfis);
    void testSlot(QString string);
};
