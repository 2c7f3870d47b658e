/*
 * Turns the text description of one setting into an object that names, validates, converts and
 * reports its value. The constructor parses the description, then connects to the unit and auto
 * mode settings and to the notify signal of the source property. From then on source changes
 * arrive through readFromProperty, while writes go out through writeValue. The unit lookup and the
 * default decimals are shared by all properties. A description that cannot be used makes the
 * constructor throw a C string.
 */
#include "presentation/propertyinfo.h"

#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/propertydescription.h"
#include "settings/esunitconverter.h"
#include "settings/floatvalidator.h"
#include "settings/intvalidator.h"
#include "settings/ipvalidator.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/regexvalidator.h"
#include "settings/serializableclass.h"
#include "settings/sfivalidator.h"
#include "settings/uintvalidator.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>

// Used by properties whose own m_numberOfDecimals is -1.
int PropertyInfo::s_defaultNumberOfDecimals = 1;
bool PropertyInfo::s_noDecimalsFrom100ForAll = true;

namespace {

// A static inside the function is created on first use, so it exists whenever setUnitLookup or a
// unit change needs it. It starts empty, which followUnitSetting checks.
PropertyInfo::UnitLookup &unitLookup()
{
    static PropertyInfo::UnitLookup lookup;
    return lookup;
}

ESOptionsSetup *optionsSetup()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

// The alert system's own SFI is on the network by definition, so checking it
// against the SFIs in use would refuse the right value.
const QStringList *noSfisInUse()
{
    // Static because only its address is handed to the validator.
    static const QStringList empty;
    return &empty;
}

float numberArgument(const QStringList &arguments, int index, const char *error)
{
    bool ok = false;
    // A missing index yields an empty text, which fails to parse and so ends in the same throw.
    // Only the pointer is thrown, so error has to be a string literal.
    const float value = arguments.value(index).toFloat(&ok);
    if (!ok)
        throw error;
    return value;
}

} // namespace

PropertyInfo::PropertyInfo(const QString &description, QObject *source)
    : QObject(nullptr)
    , m_sourceObject(source)
{
    // Has to come first: the connections below depend on the measurement, changeable and auto mode
    // entries, and the binding needs the name. An error in the description is thrown before
    // anything is connected.
    parse(description);
    if (m_name.isEmpty())
        throw "wrong property info parameters";
    if (m_nameToDisplay.isEmpty())
        m_nameToDisplay = m_name;

    // Only an exact "true" makes the property follow the unit settings, while convert is switched
    // off only by an exact "false". A distance gets no connection.
    if (m_changeable == QLatin1String("true")) {
        if (m_measurement == QLatin1String("speed"))
            connect(optionsSetup(), &ESOptionsSetup::ScalesSpeedChanged, this, &PropertyInfo::changeSpeedUnit);
        else if (m_measurement == QLatin1String("depth"))
            connect(optionsSetup(), &ESOptionsSetup::ScalesDepthChanged, this, &PropertyInfo::changeDepthUnit);
    }
    if (m_autoModeCapable)
        connect(optionsSetup(), &ESOptionsSetup::AutoFunctionsChanged, this, &PropertyInfo::autoModeChanged);

    bindToSourceProperty();
}

PropertyInfo::~PropertyInfo() = default;

void PropertyInfo::setUnitLookup(UnitLookup lookup)
{
    // Replaces the lookup for every property, those already built included.
    unitLookup() = std::move(lookup);
}

void PropertyInfo::parse(const QString &description)
{
    // Kept for a second build after the loop, since the sfi validator is the one kind that depends
    // on m_name.
    QString lastValidatorText;
    // Blanks separate the tokens, so no value can hold one; display names are written with
    // underscores instead.
    for (const QString &token : PropertyDescription::tokens(description)) {
        if (!PropertyDescription::hasValue(token))
            continue;
        const QString value = PropertyDescription::tokenValue(token);
        // The key is searched anywhere in the token, ignoring case, and the first matching branch
        // wins. A new key must therefore not end in an older one: "myName=x" would be taken as
        // "name=".
        const auto has = [&token](const char *key) {
            return token.contains(QLatin1String(key), Qt::CaseInsensitive);
        };
        if (has("name=")) {
            m_name = value;
        } else if (has("nameToDisplay=")) {
            m_nameToDisplay = value;
            // "nameToDisplay=Fishing_depth" is shown as "Fishing depth".
            m_nameToDisplay.replace(QLatin1Char('_'), QLatin1Char(' '));
        } else if (has("longPress=")) {
            m_longPress = value;
        } else if (has("unit=")) {
            m_unit = value;
            // Both units start out equal, so convert returns values as they are until
            // m_displayedUnit becomes another unit.
            m_displayedUnit = value;
        } else if (has("validator=")) {
            buildValidator(value);
            lastValidatorText = value;
        } else if (has("measurement=")) {
            m_measurement = value;
        } else if (has("changeable=")) {
            m_changeable = value;
        } else if (has("alternativeText=")) {
            m_alternativeText = value;
        } else if (has("autoMode=true")) {
            // The value is part of the search text, so "autoMode=false" matches no branch and
            // leaves the flag as it was.
            m_autoModeCapable = true;
        } else if (has("numberOfDecimals=")) {
            // A text that is no number gives 0, meaning no decimals, whereas -1 selects the shared
            // default.
            m_numberOfDecimals = value.toInt();
        }
    }
    // The name may follow the validator in a description.
    if (m_name == QLatin1String("AlarmSFI") && !lastValidatorText.isEmpty())
        buildValidator(lastValidatorText);
}

void PropertyInfo::buildValidator(const QString &text)
{
    // The first field is the kind and the rest are its arguments: "float;0;10.5" gives kind
    // "float" and a count of 2. Empty parts are kept, so arguments hold their places and takeFirst
    // has something to take even for an empty text.
    QStringList arguments = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const QString kind = arguments.takeFirst();
    const int count = arguments.size();
    // The name only has to occur in the kind, so the order of the branches matters: "uint"
    // contains "int" and must be tested before it. A kind that matches none leaves m_validator
    // untouched.
    const auto is = [&kind](const char *name) { return kind.contains(QLatin1String(name), Qt::CaseInsensitive); };

    if (is("float")) {
        if (count < 2)
            throw "wrong float validator parameters";
        const float minimum = numberArgument(arguments, 0, "wrong min parameter");
        const float maximum = numberArgument(arguments, 1, "wrong max parameter");
        if (count > 4)
            throw "wrong float validator parameters";
        // Arguments go by position, so the extra value can be given only after a message:
        // "float;0;10;bad;-1" sets the range 0 to 10, the message "bad" and the extra value -1.
        const QString message =
            count >= 3 ? arguments.at(2) : QStringLiteral("value must be a real number between %1 and %2!");
        const float extra =
            count == 4 ? numberArgument(arguments, 3, "wrong additional value parameter") : FloatValidator::NoSpecialValue;
        m_validator.reset(new FloatValidator(minimum, maximum, message, extra));
    } else if (is("uint")) {
        if (count < 2)
            throw "wrong uint validator parameters";
        bool ok = false;
        // Base 10 is fixed, so "0x10" is refused and "010" reads as 10. A negative limit fails
        // here and needs the int kind.
        const quint32 minimum = arguments.at(0).toUInt(&ok, 10);
        if (!ok)
            throw "wrong min parameter";
        const quint32 maximum = arguments.at(1).toUInt(&ok, 10);
        if (!ok)
            throw "wrong max parameter";
        if (count > 3)
            throw "wrong uint validator parameters";
        const QString message =
            count == 3 ? arguments.at(2) : QStringLiteral("value must be an integer between %1 and %2!");
        m_validator.reset(new UintValidator(minimum, maximum, message));
    } else if (is("int")) {
        if (count < 2)
            throw "wrong int validator parameters";
        bool ok = false;
        const qint32 minimum = arguments.at(0).toInt(&ok, 10);
        if (!ok)
            throw "wrong min parameter";
        const qint32 maximum = arguments.at(1).toInt(&ok, 10);
        if (!ok)
            throw "wrong max parameter";
        if (count > 3)
            throw "wrong int validator parameters";
        const QString message =
            count == 3 ? arguments.at(2) : QStringLiteral("value must be an integer between %1 and %2!");
        m_validator.reset(new IntValidator(minimum, maximum, message));
    } else if (is("regex")) {
        if (count < 1 || count > 2)
            throw "wrong regex validator parameters";
        // A pattern coming from parse can hold no blank, "=" or ";", because each of these has
        // already cut the text.
        m_validator.reset(new RegexValidator(arguments.at(0),
                                             count == 2 ? arguments.at(1) : QStringLiteral("- Invalid input!")));
    } else if (is("ip")) {
        if (count > 1)
            throw "wrong ip validator parameters";
        m_validator.reset(new IpValidator(count == 1 ? arguments.at(0) : QStringLiteral("- Invalid value!")));
    } else if (is("sfi")) {
        if (count < 1 || count > 3)
            throw "wrong sfi validator parameters";
        // The validator gets the address of the network's list, not a copy made here.
        const QStringList *sfis = m_name == QLatin1String("AlarmSFI")
                                      ? noSfisInUse()
                                      : &ListOfSfisOnNetwork::getInstance()->sfisOnNetwork();
        m_validator.reset(new SfiValidator(
            sfis, arguments.at(0),
            count >= 2 ? arguments.at(1) : QStringLiteral("- SFI is taken by another device on the network!"),
            count == 3 ? arguments.at(2) : QStringLiteral("- Invalid input!")));
    }
}

void PropertyInfo::bindToSourceProperty()
{
    if (!m_sourceObject)
        return;
    const QMetaObject *meta = m_sourceObject->metaObject();
    // A name that is not a property of the source is no error: the object just gets no updates by
    // signal.
    const int index = meta->indexOfProperty(m_name.toLatin1().constData());
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    if (!property.hasNotifySignal())
        return;
    // Picks the overload by the type name of the property: an int property looks for
    // "readFromProperty(int)". A type without an overload stays unconnected and nothing is
    // reported.
    const QByteArray slot =
        QMetaObject::normalizedSignature((QByteArray("readFromProperty(") + property.typeName() + ')').constData());
    // This runs from the constructor, where metaObject() is still that of PropertyInfo, so slots
    // added by a derived class are not found.
    const int slotIndex = metaObject()->indexOfSlot(slot.constData());
    if (slotIndex < 0)
        return;
    const QMetaMethod notify = property.notifySignal();
    const QMetaMethod receiver = metaObject()->method(slotIndex);
    // The signal must carry the value itself; a notify signal without arguments cannot feed the
    // slot and is left out.
    if (!QMetaObject::checkConnectArgs(notify, receiver))
        return;
    connect(m_sourceObject, notify, this, receiver);
}

QString PropertyInfo::displayedName() const
{
    QString result = displayedNameWithoutAutoMark();
    if (m_autoModeActive)
        result += QLatin1Char(' ') + m_autoModeMark;
    return result;
}

QString PropertyInfo::displayedNameWithoutAutoMark() const
{
    // With an empty suffix the result ends in a blank, as in "Gain ".
    return m_nameToDisplay + QLatin1Char(' ') + m_nameSuffix;
}

void PropertyInfo::setNameSuffix(const QString &suffix)
{
    m_nameSuffix = suffix;
    emit displayedNameChanged(displayedName());
}

void PropertyInfo::setAlternativeText(const QString &text)
{
    m_alternativeText = text;
    updateGUI();
}

void PropertyInfo::showAlternativeText(bool shown)
{
    m_alternativeTextShown = shown;
    updateGUI();
}

bool PropertyInfo::isSourcePropertyValid() const
{
    // A null source, or one that is no ValidatedObject, counts as not valid here and in
    // isSourcePropertyValidAndEnabled.
    const auto *object = qobject_cast<const ValidatedObject *>(m_sourceObject);
    return object && object->isPropertyValid(m_name);
}

bool PropertyInfo::isSourcePropertyValidAndEnabled() const
{
    const auto *object = qobject_cast<const ValidatedObject *>(m_sourceObject);
    return isSourcePropertyValid() && (!object || object->isPropertyEnabled(m_name));
}

void PropertyInfo::setIntegrity(bool integrity)
{
    // Listeners hear only real changes of this flag, whereas setValueOk emits on each call.
    if (integrity == m_integrity)
        return;
    m_integrity = integrity;
    emit integrityChanged(integrity);
}

void PropertyInfo::setValueOk(bool ok)
{
    m_valueOk = ok;
    emit valueOkChanged(ok);
}

// Sets both flags without a signal, for a start state that no listener should take as a change.
void PropertyInfo::initRuntimeFlags(bool integrity, bool valueOk)
{
    m_integrity = integrity;
    m_valueOk = valueOk;
}

void PropertyInfo::setDefaultNumberOfDecimals(uint decimals)
{
    // A number above 2 falls back to 1 rather than to 2: 3 gives 1.
    s_defaultNumberOfDecimals = decimals <= 2 ? int(decimals) : 1;
}

// One count for each thread, so an operator write under way on one thread does not mark the writes
// of another.
thread_local int PropertyInfo::OperatorWrite::s_depth = 0;

bool PropertyInfo::operatorMayWrite(const QString &shownValue,
                                    std::optional<UnconfirmedChanges::OperatorChange> &change)
{
    // Writes that do not come from the operator pass unchecked and leave change empty.
    if (!OperatorWrite::isUnderWay())
        return true;
    // The auto mark is left out so that the description does not vary with the auto mode.
    // simplified() also removes the double blank of an empty suffix: "Gain", "" and "5" become
    // "Gain 5".
    const QString description = (displayedNameWithoutAutoMark() + QLatin1Char(' ') + shownValue).simplified();
    if (UnconfirmedChanges::instance()->refuses(m_sourceObject, description)) {
        // Reads the value the source still holds, so that the refused one does not stay on
        // display.
        if (m_sourceObject)
            readValueFromSourceProperty(m_sourceObject->property(m_name.toLatin1().constData()));
        return false;
    }
    // The change is stored with the caller, who has to keep it until the write is done.
    change.emplace(description);
    return true;
}

// Returns the text made by serializeSingleProperty, or an empty one when the source is no
// SerializableClass or a C string was thrown. Other exception types pass through to the caller.
QString PropertyInfo::writeValue(QVariant value)
{
    auto *object = qobject_cast<SerializableClass *>(m_sourceObject);
    if (!object)
        return QString();
    try {
        return object->serializeSingleProperty(m_name, value);
    } catch (const char *error) {
        // Reached from a touch or a received change: report and go on.
        qDebug().noquote() << QStringLiteral("PropertyInfo::writeValue: ") + m_name + QStringLiteral(": ")
                                  + QString::fromLatin1(error);
        return QString();
    }
}

int PropertyInfo::decimalsFor(double value) const
{
    // With the starting defaults 150.4 is shown as "150" and 12.34 as "12.3". The test is signed,
    // so -150 keeps its decimals.
    if (m_noDecimalsFrom100 && value >= 100)
        return 0;
    if (s_noDecimalsFrom100ForAll && value >= 100)
        return 0;
    return m_numberOfDecimals == -1 ? s_defaultNumberOfDecimals : m_numberOfDecimals;
}

QString PropertyInfo::toDisplayedUnit(const QString &value) const
{
    return convert(value, m_unit, m_displayedUnit);
}

QString PropertyInfo::toStoredUnit(const QString &value) const
{
    return convert(value, m_displayedUnit, m_unit);
}

QString PropertyInfo::convert(const QString &value, const QString &from, const QString &to) const
{
    if (m_changeable == QLatin1String("false"))
        return value;
    if (m_measurement == QLatin1String("other") || m_measurement == QLatin1String("distance"))
        return value;
    bool ok = false;
    const float number = value.toFloat(&ok);
    // Text that is no number, such as a placeholder, comes back unchanged, and equal units skip
    // the rounding below.
    if (!ok || from == to)
        return value;
    double result = 0.0;
    try {
        if (m_measurement == QLatin1String("speed"))
            result = ESUnitConverter::convertSpeedByName(number, from, to);
        else if (m_measurement == QLatin1String("depth"))
            result = ESUnitConverter::convertDepthByName(number, from, to);
    } catch (const char *error) {
        // A unit outside the family: keep the value rather than end the program
        // from a unit change.
        qDebug().noquote() << QString::fromLatin1(error);
        return value;
    }
    // The result is rounded for display, so converting a value there and back need not give the
    // same text again.
    return QString::number(result, 'f', decimalsFor(result));
}

bool PropertyInfo::isTextChangedConnected() const
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&PropertyInfo::textChanged);
    return isSignalConnected(signal);
}

void PropertyInfo::emitValueAndText(const QString &value)
{
    emit valueChanged(value);
    // The text is built only when somebody listens, and valueChanged goes out before it.
    if (isTextChangedConnected())
        emit textChanged(text());
}

// The overloads differ only in the type that bindToSourceProperty matches; each wraps its value
// for readValueFromSourceProperty.
void PropertyInfo::readFromProperty(int value)
{
    readValueFromSourceProperty(QVariant(value));
}

void PropertyInfo::readFromProperty(uint value)
{
    readValueFromSourceProperty(QVariant(value));
}

void PropertyInfo::readFromProperty(QString value)
{
    readValueFromSourceProperty(QVariant(value));
}

void PropertyInfo::readFromProperty(double value)
{
    readValueFromSourceProperty(QVariant(value));
}

void PropertyInfo::changeSpeedUnit(int index)
{
    // The name is the key that the installed lookup uses to find the list of units; index is the
    // choice within that list.
    followUnitSetting(QStringLiteral("ScalesSpeed"), index);
}

void PropertyInfo::changeDepthUnit(int index)
{
    followUnitSetting(QStringLiteral("ScalesDepth"), index);
}

void PropertyInfo::changeDistanceUnit(int)
{
    // The settings hold no distance unit.
}

void PropertyInfo::followUnitSetting(const QString &scalesName, int index)
{
    // ESDataInfoClass installs the lookup after building its trees, so a unit change that comes
    // earlier is dropped. It is reported once for the whole program, not once for each property.
    if (!unitLookup()) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            qDebug() << "PropertyInfo: no unit lookup installed, unit changes are not shown";
        }
        return;
    }
    const QString unit = unitLookup()(scalesName, index);
    // An empty text means the choice is unknown, and an unchanged unit needs no redraw.
    if (unit.isEmpty() || unit == m_displayedUnit)
        return;
    // Only the displayed unit moves. m_unit stays as described, so the stored value keeps its
    // meaning.
    m_displayedUnit = unit;
    updateGUI();
}

void PropertyInfo::autoModeChanged(int auto_mode)
{
    // Choice 0 is the one that turns the mark on; any other value takes it off. The name is sent
    // out each time, even if the mark stays the same.
    m_autoModeActive = auto_mode == 0;
    emit displayedNameChanged(displayedName());
}
