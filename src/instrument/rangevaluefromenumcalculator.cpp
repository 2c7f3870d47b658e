/*
 * Parses unit lists once from a descriptive string and then answers range queries by index. A
 * query picks the list of the given unit, clamps the index into it and, where needed, converts the
 * entry to the unit asked for. Maximum-range indexes are first translated through a fixed table
 * into ordinary range indexes and then take the same path. The lists are filled only in the
 * constructor, so lookups do not change them.
 */
#include "instrument/rangevaluefromenumcalculator.h"

#include "instrument/estransducersetup.h"
#include "settings/unitconversion.h"

#include <QDebug>
#include <QMetaClassInfo>
#include <QStringList>

namespace {

// The position is the maximum-range index and the value is the range index: position 2 stands for
// range index 12. The two defaults below belong together, since position 3 holds 22.
const int RangeIndexOfMaxRange[] = {6, 10, 12, 22, 23, 24, 25, 26};
const int MaxRangeCount = int(sizeof(RangeIndexOfMaxRange) / sizeof(RangeIndexOfMaxRange[0]));
const int DefaultRangeIndex = 22;
const int DefaultMaxRangeIndex = 3;

QString transducerRangeDescription()
{
    const QMetaObject &meta = EsTransducerSetup::staticMetaObject;
    return QString::fromLatin1(meta.classInfo(meta.indexOfClassInfo("Range")).value());
}

} // namespace

RangeValueFromEnumCalculator *RangeValueFromEnumCalculator::getInstance()
{
    // Created on the first call and never deleted. If parsing throws, the static stays
    // uninitialised and the next call tries again.
    static RangeValueFromEnumCalculator *const instance = new RangeValueFromEnumCalculator(transducerRangeDescription());
    return instance;
}

RangeValueFromEnumCalculator::RangeValueFromEnumCalculator(const QString &rangeDescription)
{
    // Spaces separate the fields, so a value list must not contain any. A field such as
    // enumListFeet=10;20 appends 10 and 20 to the feet list, and a second field for the same unit
    // would extend that list.
    const QStringList tokens = rangeDescription.split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        const QStringList parts = token.split(QLatin1Char('='));
        if (!parts.first().contains(QLatin1String("enumList")))
            continue;
        QList<float> *list = nullptr;
        if (parts.first().contains(QLatin1String("Meters")))
            list = &m_meters;
        else if (parts.first().contains(QLatin1String("Feet")))
            list = &m_feet;
        else if (parts.first().contains(QLatin1String("Fathoms")))
            list = &m_fathoms;
        else
            continue;
        // An empty list or a trailing semicolon yields an empty text, which does not convert and
        // so ends in the throw below.
        const QStringList values = parts.last().split(QLatin1Char(';'));
        for (const QString &text : values) {
            bool ok = false;
            const float value = text.toFloat(&ok);
            list->append(ok ? value : 0.0f);
            if (!ok) {
                qDebug() << "Wrong value in range enum list (RangeValueFromEnumCalculator::RangeValueFromEnumCalculator)!";
                // A string literal is thrown, so a handler has to catch const char *, not
                // std::exception.
                throw "Wrong value in range enum list";
            }
        }
    }
}

const QList<float> &RangeValueFromEnumCalculator::list(int unit) const
{
    return unit == 0 ? m_meters : (unit == 1 ? m_feet : m_fathoms);
}

float RangeValueFromEnumCalculator::listValue(int rangeIndex, int unit) const
{
    const QList<float> &list = this->list(unit);
    // This must come before the clamp: with no entries the upper bound would be -1 and there would
    // be no element to read.
    if (list.isEmpty()) {
        qDebug() << "RangeValueFromEnumCalculator - no range list for unit" << unit;
        return 0.0f;
    }
    // An index from a peer or a file may lie outside the list: use the nearest entry.
    const int clamped = qBound(0, rangeIndex, list.size() - 1);
    if (clamped != rangeIndex)
        qDebug().noquote() << QStringLiteral("RangeValueFromEnumCalculator - range index %1 outside 0..%2, using %3")
                                  .arg(rangeIndex)
                                  .arg(list.size() - 1)
                                  .arg(clamped);
    return list.at(clamped);
}

double RangeValueFromEnumCalculator::getRangeValue(int rangeIndex, int unit) const
{
    return listValue(rangeIndex, unit);
}

double RangeValueFromEnumCalculator::getRangeValueInMeters(int rangeIndex, int unit) const
{
    // The index is resolved in the list of its own unit before converting: an entry of 10 in the
    // feet list gives about 3.05 metres.
    const float value = listValue(rangeIndex, unit);
    if (unit == 0)
        return value;
    return unit == 1 ? feetToMeters(value) : fathomsToMeters(value);
}

double RangeValueFromEnumCalculator::getRangeValueInFeet(int rangeIndex, int unit) const
{
    const float value = listValue(rangeIndex, unit);
    if (unit == 0)
        return metersToFeet(value);
    return unit == 1 ? value : fathomsToFeet(value);
}

double RangeValueFromEnumCalculator::getRangeValueInFathoms(int rangeIndex, int unit) const
{
    const float value = listValue(rangeIndex, unit);
    if (unit == 0)
        return metersToFathoms(value);
    return unit == 1 ? feetToFathoms(value) : value;
}

int RangeValueFromEnumCalculator::rangeCount(int unit) const
{
    return list(unit).size();
}

double RangeValueFromEnumCalculator::shortestRangeInMeters() const
{
    // Zero means nothing found yet, and it is also the result when no list has a positive entry.
    // With 5 metres and 15 feet as the only entries, the feet win at about 4.57.
    double shortest = 0.0;
    for (int unit = 0; unit <= 2; ++unit) {
        for (int i = 0; i < list(unit).size(); ++i) {
            const double metres = getRangeValueInMeters(i, unit);
            if (metres > 0.0 && (shortest == 0.0 || metres < shortest))
                shortest = metres;
        }
    }
    return shortest;
}

double RangeValueFromEnumCalculator::getMaxRangeValueInMeters(int maxRangeIndex, int unit) const
{
    return getRangeValueInMeters(rangeIndexFromMaxRangeIndex(maxRangeIndex), unit);
}

int RangeValueFromEnumCalculator::rangeIndexFromMaxRangeIndex(int maxRangeIndex)
{
    // Both -1 and 8 lie outside the table and give range index 22 instead of an error.
    if (maxRangeIndex < 0 || maxRangeIndex >= MaxRangeCount)
        return DefaultRangeIndex;
    return RangeIndexOfMaxRange[maxRangeIndex];
}

int RangeValueFromEnumCalculator::maxRangeIndexFromRangeIndex(int rangeIndex)
{
    for (int i = 0; i < MaxRangeCount; ++i) {
        if (RangeIndexOfMaxRange[i] == rangeIndex)
            return i;
    }
    // Reached for a range index that is not in the table: 7 gives 3, and translating that back
    // gives 22, not 7.
    return DefaultMaxRangeIndex;
}
