#pragma once

#include "settings/setupserializableclass.h"

// The speed-log system type chosen on the setup side. Its file always lives in
// the unit's own settings directory, whichever directory a caller names.
class SystemTypeSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("RqtWx7SelectedSystemType", "type=enum name=RqtWx7SelectedSystemType nameToDisplay=System_Type onlyLongPress=true enumList=Auto;QM3300;QM3400;WX7700 defaultValue=0")
    Q_PROPERTY(int RqtWx7SelectedSystemType READ getRqtWx7SelectedSystemType WRITE setRqtWx7SelectedSystemType NOTIFY RqtWx7SelectedSystemTypeChanged)

public:
    SystemTypeSetup(QObject *parent, const QString &name);

    int getRqtWx7SelectedSystemType() const { return m_rqtWx7SelectedSystemType; }
    void setRqtWx7SelectedSystemType(int value);

    void writeToFile(const QString &directory) override;
    void readFromFile(const QString &directory, const QStringList &excluded) override;

signals:
    void RqtWx7SelectedSystemTypeChanged(int value);

private:
    int m_rqtWx7SelectedSystemType = 0;
};
