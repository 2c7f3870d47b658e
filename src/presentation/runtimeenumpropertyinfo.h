#pragma once

#include "presentation/enumpropertyinfo.h"

struct QMetaObject;

// The choice of what one information button or bottom bar of a runtime page
// shows. Its list is built from the runtime object's and the bottom-bar
// object's class infos for the page that owns the setting, with the object
// that holds each chosen property (two alternatives for connector pairs).
class RuntimeEnumPropertyInfo : public EnumPropertyInfo
{
    Q_OBJECT

public:
    RuntimeEnumPropertyInfo(const QString &description, QObject *source);

    // "1" gives the first object of a pair, any other connector the second.
    QString sourceObjectNameForConnector(const QString &connector) const;
    QStringList firstSourceNames() const { return m_firstSourceNames; }
    QStringList secondSourceNames() const { return m_secondSourceNames; }

private:
    void constructRuntimeInformationLists(const QString &page);
    void constructBottomBarsInformationLists(const QString &kind, const QString &page);
    void constructLists(const QMetaObject *meta, const QString &itemsName, const QString &shownName,
                        const QString &ownSource);
    void setSourceObjectLists(const QString &sources);

    QStringList m_firstSourceNames;
    QStringList m_secondSourceNames;
};
