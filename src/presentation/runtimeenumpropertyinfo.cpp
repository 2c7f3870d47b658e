/*
 * Builds the choice list for one button or bottom bar from the class infos compiled into the
 * runtime or bottom-bar class. The constructor takes the list kind from the description and the
 * page letter from the source's object name, and together they select which class infos apply.
 * Names, shown names and source objects are gathered as parallel semicolon-separated texts and
 * then split into lists. One index must address the same choice in each list, so their sizes are
 * checked before the current value is read from the source.
 */
#include "presentation/runtimeenumpropertyinfo.h"

#include "instrument/esbottombars.h"
#include "instrument/esruntime.h"
#include "presentation/propertydescription.h"

#include <QDebug>
#include <QMetaClassInfo>
#include <QRegularExpression>

namespace {

// The particular reason goes to the log; whoever catches the exception gets the same fixed text
// for each refusal made here.
[[noreturn]] void refuse(const char *debugText)
{
    qDebug() << debugText;
    throw "RuntimeEnumPropertyInfo::RuntimeEnumPropertyInfo constructor exception";
}

QString withoutLastCharacter(QString text)
{
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

} // namespace

RuntimeEnumPropertyInfo::RuntimeEnumPropertyInfo(const QString &description, QObject *source)
    : EnumPropertyInfo(description, source)
{
    QString kind;
    // The first token mentioning enumList decides the kind; later ones are not looked at.
    for (const QString &token : PropertyDescription::tokens(description)) {
        if (token.contains(QLatin1String("enumList"))) {
            kind = PropertyDescription::tokenValue(token);
            break;
        }
    }
    if (kind.isEmpty())
        refuse("RuntimeEnumPropertyInfo::RuntimeEnumPropertyInfo constructor mistake");

    // An object named "RuntimeScreenSetupB" gives page "B". A null source is matched as an empty
    // name and so refused.
    static const QRegularExpression pagePattern(QStringLiteral("RuntimeScreenSetup([A-Z]){1,1}"));
    const QRegularExpressionMatch match = pagePattern.match(source ? source->objectName() : QString());
    if (!match.hasMatch())
        refuse("RuntimeEnumPropertyInfo::RuntimeEnumPropertyInfo - Wrong source class");
    const QString page = match.captured(1);

    if (kind.contains(QLatin1String("RuntimeInformation"))) {
        constructRuntimeInformationLists(page);
    } else if (kind.contains(QLatin1String("BottomBarsInformation"))) {
        constructBottomBarsInformationLists(kind, page);
    } else if (kind.contains(QLatin1String("RuntimeDataInformation"))) {
        qDebug() << "RuntimeEnumPropertyInfo::constructRuntimeWidgetsDataInformationLists() ERROR!";
        throw "RuntimeEnumPropertyInfo::constructRuntimeWidgetsDataInformationLists() ERROR!";
    }

    // A kind that matched no branch ends here too, since its source names were never filled. Equal
    // sizes matter because sourceObjectNameForConnector() uses the choice's index on the source
    // names.
    if (m_values.isEmpty() || m_values.size() != m_firstSourceNames.size()) {
        qDebug() << "wrong enum property info parameters!";
        throw "wrong enum property info parameters";
    }
    initialiseFromSource();
}

void RuntimeEnumPropertyInfo::constructRuntimeInformationLists(const QString &page)
{
    constructLists(&ESRuntime::staticMetaObject, QStringLiteral("SetupInformation") + page,
                   QStringLiteral("SetupInformationToDisplay") + page, QStringLiteral("ESRuntime"));
}

void RuntimeEnumPropertyInfo::constructBottomBarsInformationLists(const QString &kind, const QString &page)
{
    QString itemsName;
    QString shownName;
    // The branch in the constructor tests with contains(), so the exact kind is settled here: the
    // range variant reads its own pair of class infos for the page.
    if (kind == QLatin1String("BottomBarsInformation")) {
        itemsName = QStringLiteral("SetupInformation") + page;
        shownName = QStringLiteral("SetupInformationToDisplay") + page;
    } else if (kind == QLatin1String("RangeBottomBarsInformation")) {
        itemsName = QStringLiteral("RangeSetupInformation") + page;
        shownName = QStringLiteral("RangeSetupInformationToDisplay") + page;
    }
    constructLists(&ESBottomBars::staticMetaObject, itemsName, shownName, QStringLiteral("ESBottomBars"));
}

// Sorts each class info into one of three cases: the page's item list, the page's shown names, or
// an ordinary property that describes itself. Each case appends in class info order, so the item
// list and the shown names must declare their entries in the same order and number.
void RuntimeEnumPropertyInfo::constructLists(const QMetaObject *meta, const QString &itemsName,
                                             const QString &shownName, const QString &ownSource)
{
    QString names;
    QString shownNames;
    QString sources;
    for (int index = 0; index < meta->classInfoCount(); ++index) {
        const QMetaClassInfo info = meta->classInfo(index);
        const QString infoName = PropertyDescription::classInfoName(info);
        const QString value = PropertyDescription::classInfoValue(info);
        if (!itemsName.isEmpty() && infoName == itemsName) {
            // An item list "A,X;B,Y_|_Z" adds "A;B;" to the names and "X;Y_|_Z;" to the sources.
            // An entry without a comma adds an empty source, which keeps the positions aligned.
            for (const QString &entry : value.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
                const QStringList fields = entry.split(QLatin1Char(','), Qt::KeepEmptyParts);
                names += fields.value(0) + QLatin1Char(';');
                sources += fields.value(1) + QLatin1Char(';');
            }
        } else if (!shownName.isEmpty() && infoName == shownName) {
            shownNames += value + QLatin1Char(';');
        } else if (!infoName.contains(QLatin1String("SetupInformation"))) {
            const QStringList tokens = PropertyDescription::tokens(value);
            if (tokens.contains(QStringLiteral("shownOnSideInfo=false")))
                continue;
            QString shown;
            for (const QString &token : tokens) {
                if (token.contains(QLatin1String("nameToDisplay"), Qt::CaseInsensitive)) {
                    shown = PropertyDescription::tokenValue(token);
                    break;
                }
            }
            // A property without a display name is offered under its own name, so the shown names
            // stay as long as the names.
            if (shown.isEmpty())
                shown = infoName;
            shownNames += shown + QLatin1Char(';');
            names += infoName + QLatin1Char(';');
            sources += ownSource + QLatin1Char(';');
        }
    }
    // The closing semicolon has to go, because splitting with empty parts kept would turn it into
    // an extra blank choice.
    setChoiceLists(withoutLastCharacter(names), withoutLastCharacter(shownNames));
    setSourceObjectLists(withoutLastCharacter(sources));
}

void RuntimeEnumPropertyInfo::setSourceObjectLists(const QString &sources)
{
    m_firstSourceNames.clear();
    m_secondSourceNames.clear();
    for (const QString &entry : sources.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
        // "Y_|_Z" puts Y in the first list and Z in the second. Any entry that does not split into
        // exactly two parts goes whole into both, so the lists stay equally long.
        const QStringList pair = entry.split(QStringLiteral("_|_"), Qt::KeepEmptyParts);
        if (pair.size() == 2) {
            m_firstSourceNames.append(pair.at(0));
            m_secondSourceNames.append(pair.at(1));
        } else {
            m_firstSourceNames.append(entry);
            m_secondSourceNames.append(entry);
        }
    }
}

QString RuntimeEnumPropertyInfo::sourceObjectNameForConnector(const QString &connector) const
{
    const QStringList &names = connector == QLatin1String("1") ? m_firstSourceNames : m_secondSourceNames;
    // An index outside the list gives an empty name instead of failing.
    return names.value(currentIndex());
}
