#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Base of every settings and data object: a mandatory object name and, per
// property, a validity flag (with an ageing counter) and an enabled flag.
class ValidatedObject : public QObject
{
    Q_OBJECT

public:
    ValidatedObject();
    // Throws "Object name not set for serializable class" for the placeholder
    // name "UNINITIALIZED" that generic construction paths pass.
    ValidatedObject(QObject *parent, const QString &objectName);

    bool isPropertyValid(const QString &name) const;
    void setPropertyValid(const QString &name, const bool &valid);
    void setAllPropertiesValid(bool valid);
    void initPropertyValidity(const bool &valid);

    bool isPropertyEnabled(const QString &name) const;
    void setPropertyEnabled(const QString &name, bool enabled);
    void setAllPropertiesEnabled(const bool &enabled);

protected slots:
    void increaseValidityCounters();

protected:
    // The validity entry of one property as it stood, so that a reader can put
    // it back when the value it was about to write is refused.
    struct ValidityEntry
    {
        bool hasFlag = false;
        bool flag = false;
        bool hasCounter = false;
        int counter = 0;
    };
    ValidityEntry validityEntry(const QString &name) const;
    void restoreValidityEntry(const QString &name, const ValidityEntry &entry);

private:
    QHash<QString, bool> m_propertyValidity;
    QHash<QString, bool> m_propertyEnabled;
    QHash<QString, int> m_validityCounters;
    int m_validityLimit = 10;
};
