#pragma once

#include <QString>
#include <QStringList>

struct QMetaObject;
class QMetaClassInfo;

// Reading of the key=value descriptions that settings classes carry as class
// infos. The texts are read as UTF-8 so that display names and units such as
// "°" show as written in the sources.
class PropertyDescription
{
public:
    PropertyDescription() = delete;

    static QString classInfoValue(const QMetaClassInfo &info);
    static QString classInfoName(const QMetaClassInfo &info);
    // The entry named exactly so (searched in the bases too), empty when there is none.
    static QString classInfoText(const QMetaObject *meta, const QString &name);

    // The description cut at every single blank, empty tokens kept.
    static QStringList tokens(const QString &description);
    // The text between the first and the second "=", empty when the token has no "=".
    static QString tokenValue(const QString &token);
    // Whether the token has a value at all (holds a "=").
    static bool hasValue(const QString &token);
    // A "true"/"false" flag value; ok is false for neither.
    static bool flagValue(const QString &value, bool *ok);
};
