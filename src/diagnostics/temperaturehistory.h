#pragma once

#include "settings/setupserializableclass.h"

#include <QList>
#include <QString>

// A history of water temperatures kept as one text, oldest first, values
// separated by "<" and "-1" for a missing one, with its parsed list of values.
class TemperatureHistory : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Values", "type=value name=Values isNumeric=false validator=regex;*{1,100} defaultValue=NA isProtected=true")
    Q_PROPERTY(QString Values READ getValues WRITE setValues NOTIFY ValuesChanged)

public:
    TemperatureHistory(QObject *parent, const QString &name);
    // For the meta-type system only: the placeholder name is refused by the base.
    TemperatureHistory();

    QString getValues() const { return m_values; }
    // Pads the text at the front to maxValues entries with missing values and
    // parses it; the same text again changes nothing.
    void setValues(const QString &values);
    // Appends one value, drops the oldest down to fewer than maxValues, then
    // sends the text to the peer and saves it.
    void addValue(float value);
    QList<float> valueList() const { return m_valueList; }

    int historyLength() const { return m_historyLength; }
    int maxValues() const { return m_maxValues; }
    int valueInterval() const { return m_valueInterval; }

signals:
    void ValuesChanged(QString value);

private:
    QString m_values;
    QList<float> m_valueList;
    int m_historyLength = 0;
    int m_maxValues = 0;
    int m_valueInterval = 0;
};
