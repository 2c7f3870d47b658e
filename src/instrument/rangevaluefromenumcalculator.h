#pragma once

#include <QList>
#include <QObject>

// Turns a transducer "Range" index into a depth range in metres, feet or
// fathoms, from the unit lists of the "Range" description; maps between
// maximum-range and range indexes. Unit argument: 0 metres, 1 feet, any other
// fathoms. Values are computed in single precision.
class RangeValueFromEnumCalculator : public QObject
{
    Q_OBJECT

public:
    static RangeValueFromEnumCalculator *getInstance();

    double getRangeValue(int rangeIndex, int unit) const;
    double getRangeValueInMeters(int rangeIndex, int unit) const;
    double getRangeValueInFeet(int rangeIndex, int unit) const;
    double getRangeValueInFathoms(int rangeIndex, int unit) const;
    double getMaxRangeValueInMeters(int maxRangeIndex, int unit) const;
    // Entries of a unit's list.
    int rangeCount(int unit) const;
    // The shortest range of any unit's list, in metres.
    double shortestRangeInMeters() const;

    static int rangeIndexFromMaxRangeIndex(int maxRangeIndex);
    static int maxRangeIndexFromRangeIndex(int rangeIndex);

    // Reads the lists from a "Range"-style description; throws on a value that
    // does not convert. getInstance() reads the transducer setup's own.
    explicit RangeValueFromEnumCalculator(const QString &rangeDescription);

private:
    const QList<float> &list(int unit) const;
    float listValue(int rangeIndex, int unit) const;

    QList<float> m_meters;
    QList<float> m_feet;
    QList<float> m_fathoms;
};
