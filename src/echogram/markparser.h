#pragma once

#include <QString>
#include <QStringList>

class ESOptionsSetup;

// Turns a transducer setting change carried by an event mark into the short
// label shown on echograms, history and printed pages ("Range=200m",
// "Gain=5 auto", "TVG=65%"). Failures are thrown as C strings.
class MarkParser
{
public:
    MarkParser();

    void loadRangeLists();
    QString parseProperty(const QString &propertyName, const QString &value, const QString &suffix);
    QString parseRangeValue(const QString &value);
    QString parseGainValue(const QString &value);
    QString parseTransducerValue(const QString &value);

private:
    int depthUnit();

    QStringList m_metreRanges;
    QStringList m_feetRanges;
    QStringList m_fathomRanges;
    // The gain setting's enumeration; a received index must lie within it.
    QStringList m_gainSteps;
    // Taken at the first range parse; the unit is read anew at every parse.
    ESOptionsSetup *m_optionsSetup = nullptr;
};
