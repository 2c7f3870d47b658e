/*
 * Reads one value list per unit from the description and, when the displayed unit changes, shows
 * the list of that unit. The chosen index is untouched, so the same choice appears with another
 * number.
 */
#include "presentation/enumwithdifferentunitspropertyinfo.h"

#include "presentation/propertydescription.h"

EnumWithDifferentUnitsPropertyInfo::EnumWithDifferentUnitsPropertyInfo(const QString &description,
                                                                       QObject *source)
    : EnumPropertyInfo(description, source)
{
    const struct
    {
        const char *key;
        QStringList *list;
    } lists[] = {
        {"enumListMeters=", &m_metres},       {"enumListFeet=", &m_feet},
        {"enumListFathoms=", &m_fathoms},     {"enumListMps=", &m_metresPerSecond},
        {"enumListKn=", &m_knots},            {"enumListMiph=", &m_milesPerHour},
    };
    for (const QString &token : PropertyDescription::tokens(description)) {
        for (const auto &entry : lists) {
            // The base's "enumList=" does not occur in these keys, so the base constructor takes
            // none of these lists for the choices themselves.
            if (token.contains(QLatin1String(entry.key), Qt::CaseInsensitive)) {
                QString value = PropertyDescription::tokenValue(token);
                value.replace(QLatin1Char('_'), QLatin1Char(' '));
                *entry.list = value.split(QLatin1Char(';'), Qt::KeepEmptyParts);
                break;
            }
        }
    }
    // While the base constructor ran, a call to unitChanged would have reached the empty base
    // version, and the lists were not yet read.
    unitChanged();
}

void EnumWithDifferentUnitsPropertyInfo::unitChanged()
{
    const struct
    {
        const char *unit;
        const QStringList *list;
    } units[] = {
        {"m", &m_metres},           {"ft", &m_feet},  {"fm", &m_fathoms},
        {"m/s", &m_metresPerSecond}, {"kn", &m_knots}, {"mi/h", &m_milesPerHour},
    };
    for (const auto &entry : units) {
        if (displayedUnit() == QLatin1String(entry.unit)) {
            // A list that does not match the choices would mislabel them; the
            // values then stay those of the last unit that had a list.
            if (entry.list->size() == count()) {
                setDisplayedValues(*entry.list);
                // Reads the displayed values just set, so it must follow them.
                updateValuesFromDisplayedValues();
            }
            // A unit outside the table changes nothing.
            return;
        }
    }
}
