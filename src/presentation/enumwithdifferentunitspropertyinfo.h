/*
 * Holds six lists of the same choices, one per unit, that run parallel by index with the base
 * class's values. The constructor fills them from the description, and unitChanged picks the one
 * to display.
 */
#pragma once

#include "presentation/enumpropertyinfo.h"

// A choice of lengths or speeds with an even list of values per unit: a unit
// change keeps the chosen index and shows the listed value of the new unit.
class EnumWithDifferentUnitsPropertyInfo : public EnumPropertyInfo
{
    Q_OBJECT

public:
    EnumWithDifferentUnitsPropertyInfo(const QString &description, QObject *source);

    void unitChanged() override;

    // These lookups need the exact listed text, with spaces where the description had underscores,
    // and give -1 when it is absent.
    int indexInMeters(const QString &value) const { return m_metres.indexOf(value); }
    int indexInFeet(const QString &value) const { return m_feet.indexOf(value); }
    int indexInFathoms(const QString &value) const { return m_fathoms.indexOf(value); }
    int indexInMps(const QString &value) const { return m_metresPerSecond.indexOf(value); }
    int indexInKn(const QString &value) const { return m_knots.indexOf(value); }
    int indexInMiph(const QString &value) const { return m_milesPerHour.indexOf(value); }

    // These getters ignore the displayed unit. With "5;10" in metres and "15;30" in feet, index 1
    // gives 10 here and 30 below; a missing or short list gives an empty text.
    QString currentValueInMeters() const { return m_metres.value(currentIndex()); }
    QString currentValueInFeet() const { return m_feet.value(currentIndex()); }
    QString currentValueInFathoms() const { return m_fathoms.value(currentIndex()); }
    QString currentValueInMps() const { return m_metresPerSecond.value(currentIndex()); }
    QString currentValueInKn() const { return m_knots.value(currentIndex()); }
    QString currentValueInMiph() const { return m_milesPerHour.value(currentIndex()); }

    QStringList metresList() const { return m_metres; }
    QStringList feetList() const { return m_feet; }
    QStringList fathomsList() const { return m_fathoms; }
    QStringList metresPerSecondList() const { return m_metresPerSecond; }
    QStringList knotsList() const { return m_knots; }
    QStringList milesPerHourList() const { return m_milesPerHour; }

private:
    // A list stays empty when the description does not give it.
    QStringList m_metres;
    QStringList m_feet;
    QStringList m_fathoms;
    QStringList m_metresPerSecond;
    QStringList m_knots;
    QStringList m_milesPerHour;
};
