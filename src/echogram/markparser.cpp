/*
 * Words a setting change as a label, using lists that EsTransducerSetup carries as class
 * information in its meta-object. The constructor reads the range and gain lists once;
 * parseProperty then picks a branch by the exact property name and lets a helper turn the received
 * index into text. The lists bound those indexes, and the depth unit chosen in the options decides
 * which range list applies. Callers must be ready to catch a const char pointer.
 */
#include "echogram/markparser.h"

#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/estransducersetup.h"

#include <QMetaClassInfo>

MarkParser::MarkParser()
{
    loadRangeLists();
    const QMetaObject &meta = EsTransducerSetup::staticMetaObject;
    const int gain = meta.indexOfClassInfo("CombinedGain");
    // Without the entry the list stays empty, and parseGainValue then throws for each index.
    if (gain < 0)
        return;
    // The class information is a row of tokens parted by spaces; a token such as "enumList=a;b;c"
    // gives the entries a, b and c.
    const QStringList tokens = QString::fromLatin1(meta.classInfo(gain).value()).split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        if (token.startsWith(QLatin1String("enumList=")))
            m_gainSteps = token.section(QLatin1Char('='), 1, 1).split(QLatin1Char(';'));
    }
}

void MarkParser::loadRangeLists()
{
    const QMetaObject &meta = EsTransducerSetup::staticMetaObject;
    const int index = meta.indexOfClassInfo("Range");
    if (index < 0)
        return;
    const QStringList tokens = QString::fromLatin1(meta.classInfo(index).value()).split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        // The part after the first equals sign is split before the key is looked at; a token with
        // another key is then dropped.
        const QStringList values = token.section(QLatin1Char('='), 1, 1).split(QLatin1Char(';'));
        if (token.startsWith(QLatin1String("enumListMeters")))
            m_metreRanges = values;
        else if (token.startsWith(QLatin1String("enumListFeet")))
            m_feetRanges = values;
        else if (token.startsWith(QLatin1String("enumListFathoms")))
            m_fathomRanges = values;
    }
}

// TvgPercentage with "65" and " auto" gives "TVG=65% auto". The suffix comes with its own leading
// space, and the transducer label leaves it out.
QString MarkParser::parseProperty(const QString &propertyName, const QString &value, const QString &suffix)
{
    if (propertyName == QLatin1String("Range"))
        return QStringLiteral("Range=") + parseRangeValue(value) + suffix;
    if (propertyName == QLatin1String("CombinedGain"))
        return QStringLiteral("Gain=") + parseGainValue(value) + suffix;
    if (propertyName == QLatin1String("TvgPercentage"))
        return QStringLiteral("TVG=") + value + QLatin1Char('%') + suffix;
    if (propertyName == QLatin1String("PowerPercentage"))
        return QStringLiteral("Power=") + value + QLatin1Char('%') + suffix;
    if (propertyName == QLatin1String("PartNumber"))
        return QStringLiteral("Transducer=") + parseTransducerValue(value);
    throw "Wrong property name passed to MarkParser::parseProperty()!";
}

int MarkParser::depthUnit()
{
    // Looked up on first use and not in the constructor, so a parser can be built without touching
    // ESDataClass.
    if (!m_optionsSetup)
        m_optionsSetup = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    return m_optionsSetup->getScalesDepth();
}

QString MarkParser::parseRangeValue(const QString &value)
{
    const int index = value.toInt();
    const QStringList *ranges = nullptr;
    QString unit;
    // The same index is looked up in whichever list the unit selects. With metre entries 5;10;20,
    // index 2 gives "20m" and index 3 throws. The default branch throws, so the pointer is set
    // whenever the switch is left.
    switch (depthUnit()) {
    case 0:
        ranges = &m_metreRanges;
        unit = QStringLiteral("m");
        break;
    case 1:
        ranges = &m_feetRanges;
        unit = QStringLiteral("ft");
        break;
    case 2:
        ranges = &m_fathomRanges;
        unit = QStringLiteral("fm");
        break;
    default:
        throw "Depth unit not handled in MarkParser::parseRangeValue()!";
    }
    // A range setting never holds an index outside its list; a received one may.
    if (index < 0 || index >= ranges->size())
        throw "Range index outside the range list in MarkParser::parseRangeValue()!";
    return ranges->at(index) + unit;
}

QString MarkParser::parseGainValue(const QString &value)
{
    bool ok = false;
    const int index = value.toInt(&ok);
    // A failed toInt returns 0, which would otherwise pass as the first gain step.
    if (!ok)
        throw "Wrong format of gain passed to MarkParser::parseGainValue()!";
    // A gain setting never holds an index outside its list; a received one may.
    if (index < 0 || index >= m_gainSteps.size())
        throw "Gain index outside the gain list in MarkParser::parseGainValue()!";
    // The gain enumeration's entries are the steps 1 to 12.
    return QString::number(index + 1);
}

QString MarkParser::parseTransducerValue(const QString &value)
{
    return EsTransducerSetup::partNumberName(value.toInt());
}
