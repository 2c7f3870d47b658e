/*
 * Splits a description into tokens and a token into its value, and reads class infos as QString.
 * The functions keep no state and give an empty text for what is absent.
 */
#include "presentation/propertydescription.h"

#include <QMetaClassInfo>
#include <QMetaObject>

QString PropertyDescription::classInfoValue(const QMetaClassInfo &info)
{
    return QString::fromUtf8(info.value());
}

QString PropertyDescription::classInfoName(const QMetaClassInfo &info)
{
    return QString::fromUtf8(info.name());
}

QString PropertyDescription::classInfoText(const QMetaObject *meta, const QString &name)
{
    if (!meta)
        return QString();
    const int index = meta->indexOfClassInfo(name.toUtf8().constData());
    return index < 0 ? QString() : classInfoValue(meta->classInfo(index));
}

QStringList PropertyDescription::tokens(const QString &description)
{
    return description.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString PropertyDescription::tokenValue(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('='), Qt::KeepEmptyParts);
    // "unit=m=x" gives "m". "unit=" gives an empty text just as "unit" does; hasValue tells the
    // two apart.
    return parts.size() < 2 ? QString() : parts.at(1);
}

bool PropertyDescription::hasValue(const QString &token)
{
    return token.contains(QLatin1Char('='));
}

bool PropertyDescription::flagValue(const QString &value, bool *ok)
{
    *ok = true;
    // Looks for the word anywhere in the value and tries "true" first, so a value holding both
    // words reads as true.
    if (value.contains(QLatin1String("true"), Qt::CaseInsensitive))
        return true;
    if (value.contains(QLatin1String("false"), Qt::CaseInsensitive))
        return false;
    *ok = false;
    return false;
}
