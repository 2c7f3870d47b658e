/*
 * Keeps a runtime value as two texts, the stored one and the one in the displayed unit, and
 * derives each from the other by unit conversion. Readings arrive through
 * readValueFromSourceProperty(), which also updates the validity, limit and integrity flags. The
 * two setters start from either text and then share writeAndAnnounce(). text() builds the shown
 * string from the displayed text, except for positions, which it formats from the stored one.
 */
#include "presentation/runtimepropertyinfo.h"

#include "presentation/propertydescription.h"
#include "settings/validator.h"

#include <QMetaMethod>

RuntimePropertyInfo::RuntimePropertyInfo(const QString &description, QObject *source)
    : PropertyInfo(description, source)
{
    // Without a validator nothing can reject the value, so it starts as ok; with one it stays not
    // ok until a reading passes.
    initRuntimeFlags(false, validator() == nullptr);
    for (const QString &token : PropertyDescription::tokens(description)) {
        if (!PropertyDescription::hasValue(token))
            continue;
        if (token.contains(QLatin1String("colorClass="), Qt::CaseInsensitive))
            m_colorClass = PropertyDescription::tokenValue(token);
        else if (token.contains(QLatin1String("speedClass="), Qt::CaseInsensitive))
            m_speedClass = PropertyDescription::tokenValue(token);
        else if (token.contains(QLatin1String("unitInTitle=true"), Qt::CaseInsensitive))
            m_unitInTitle = true;
    }
}

QString RuntimePropertyInfo::positionText() const
{
    bool ok = false;
    const float value = storedValue.toFloat(&ok);
    if (!ok)
        return QStringLiteral("-/-");
    const double magnitude = qAbs(double(value));
    // The number packs degrees and minutes as degrees * 100 + minutes: 5430.5 gives 54 and 30.5,
    // shown as 54°30.5'. The sign is already dropped.
    int degrees = int(magnitude) / 100;
    double minutes = magnitude - 100.0 * degrees;
    const int decimals = degrees <= 99 ? 1 : 0;
    // Minutes that round up to 60 belong to the next degree.
    if (QString::number(minutes, 'f', decimals).toDouble() >= 60.0) {
        // For 5959.97 the minutes 59.97 would print as 60.0, so the result becomes 60°0.0'.
        ++degrees;
        minutes = 0.0;
    }
    return QString::number(degrees) + QStringLiteral("°") + QString::number(minutes, 'f', decimals)
           + QLatin1Char('\'');
}

QString RuntimePropertyInfo::text() const
{
    if (isAlternativeTextShown())
        return alternativeText();
    if (!isSourcePropertyValid())
        return QStringLiteral("-/-");
    if (name().contains(QLatin1String("Position")))
        return positionText();
    QString result = displayedValue;
    if (!m_unitInTitle)
        result += QLatin1Char(' ') + displayedUnit();
    if (name().contains(QLatin1String("Heading"))) {
        // An empty unit leaves a trailing space that would count towards the five characters; once
        // it is trimmed, "7.5" is padded to "007.5".
        result = result.simplified();
        if (result.size() < 5)
            result = result.rightJustified(5, QLatin1Char('0'));
    }
    return result;
}

void RuntimePropertyInfo::readValueFromSourceProperty(QVariant variant)
{
    bool isNumber = false;
    const double number = variant.toDouble(&isNumber);
    // Rounding comes before the comparison below, so a change too small to alter the text is not
    // announced.
    const QString value = isNumber ? QString::number(number, 'f', decimalsFor(0)) : variant.toString();

    const bool oldValidity = lastValidity;
    lastValidity = isSourcePropertyValid();
    // A change of validity alone must be announced too, because text() switches to "-/-" for an
    // invalid source.
    if (value != storedValue || oldValidity != lastValidity) {
        storedValue = value;
        displayedValue = toDisplayedUnit(storedValue);
        emitValueAndText(displayedValue);
    }
    if (Validator *check = validator()) {
        const bool ok = check->validate(storedValue);
        if (ok != isValueOk()) {
            initRuntimeFlags(integrity(), ok);
            static const QMetaMethod signal = QMetaMethod::fromSignal(&PropertyInfo::valueOkChanged);
            if (isSignalConnected(signal))
                emit valueOkChanged(ok);
        }
    }
    setIntegrity(isSourcePropertyValidAndEnabled());
}

void RuntimePropertyInfo::updateGUI()
{
    displayedValue = toDisplayedUnit(storedValue);
    emitValueAndText(displayedValue);
}

void RuntimePropertyInfo::setValue(const QString &value)
{
    storedValue = value;
    displayedValue = toDisplayedUnit(storedValue);
    writeAndAnnounce();
}

void RuntimePropertyInfo::setDisplayedValue(const QString &value)
{
    displayedValue = value;
    storedValue = toStoredUnit(displayedValue);
    writeAndAnnounce();
}

void RuntimePropertyInfo::writeAndAnnounce()
{
    writeValue(storedValue);
    emitValueAndText(displayedValue);
}

QString RuntimePropertyInfo::displayedNameWithUnit(bool withUnit) const
{
    // The unit is added only when the description moved it to the title, the same case in which
    // text() leaves it out.
    QString result = displayedName();
    if (withUnit && m_unitInTitle)
        result += QLatin1Char(' ') + displayedUnit();
    return result;
}
