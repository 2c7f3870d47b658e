#include "presentation/valuepropertyinfo.h"

#include "presentation/propertydescription.h"
#include "settings/floatvalidator.h"
#include "settings/intvalidator.h"
#include "settings/localserializableclass.h"
#include "settings/signalemitter.h"

#include <QDebug>

ValuePropertyInfo::ValuePropertyInfo(const QString &description, QObject *source)
    : SetupPropertyInfo(description, source)
{
    for (const QString &token : PropertyDescription::tokens(description)) {
        if (!PropertyDescription::hasValue(token))
            continue;
        if (token.contains(QLatin1String("isNumeric="), Qt::CaseInsensitive)) {
            bool ok = false;
            m_isNumeric = PropertyDescription::flagValue(PropertyDescription::tokenValue(token), &ok);
            if (!ok)
                throw "wrong isNumeric parameter";
        } else if (token.contains(QLatin1String("isIp=true"), Qt::CaseInsensitive)) {
            m_isIp = true;
        }
    }
    if (!validator()) {
        qDebug().noquote() << name() + QStringLiteral(" validator nulltpr!");
        throw "wrong value property info parameters";
    }
    if (source)
        storedValue = formatted(source->property(name().toLatin1().constData()));
    // The value was read as it stands: the object's echo of a first edit must
    // not announce it a second time.
    lastValidity = isSourcePropertyValid();
}

bool ValuePropertyInfo::hasFloatValidator() const
{
    return dynamic_cast<FloatValidator *>(validator()) != nullptr;
}

QString ValuePropertyInfo::formatted(const QVariant &value) const
{
    if (!m_isNumeric)
        return value.toString();
    if (dynamic_cast<IntValidator *>(validator()))
        return QString::number(value.toInt());
    if (hasFloatValidator())
        return QString::number(value.toDouble(), 'f', decimalsFor(0));
    return QString::number(value.toUInt());
}

QString ValuePropertyInfo::cutUnlessFloat(const QString &value) const
{
    if (hasFloatValidator())
        return value;
    const int point = value.indexOf(QLatin1Char('.'));
    return point > 0 ? value.left(point) : value;
}

QString ValuePropertyInfo::storedText(const QString &displayed) const
{
    // Formatted as the object's echo will read it, so the echo finds the same
    // text and does not convert the value back with a rounding error.
    return formatted(cutUnlessFloat(toStoredUnit(displayed)));
}

QString ValuePropertyInfo::text() const
{
    if (isAlternativeTextShown())
        return alternativeText();
    if (!isSourcePropertyValid())
        return QStringLiteral("-/-");
    QString result = displayedValue + QLatin1Char(' ') + displayedUnit();
    if (!m_isNumeric)
        result.replace(QLatin1Char('_'), QLatin1Char(' '));
    return result;
}

void ValuePropertyInfo::setValue(const QString &value)
{
    if (m_isNumeric) {
        displayedValue = formatted(value);
        storedValue = storedText(displayedValue);
    } else {
        displayedValue = value;
        storedValue = value;
    }
    commitValue();
}

void ValuePropertyInfo::setStoredValue(const QString &value)
{
    if (m_isNumeric) {
        storedValue = formatted(value);
        displayedValue = cutUnlessFloat(toDisplayedUnit(storedValue));
    } else {
        storedValue = value;
        displayedValue = value;
    }
    commitValue();
}

void ValuePropertyInfo::commitValue()
{
    QString shown = displayedValue + QLatin1Char(' ') + displayedUnit();
    if (!m_isNumeric)
        shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    std::optional<UnconfirmedChanges::OperatorChange> change;
    if (!operatorMayWrite(shown, change))
        return;
    if (QObject *source = sourceObject())
        source->setProperty(name().toLatin1().constData(), storedValue);
    writeValue(storedValue);
    refreshButtonText();
    emitValueAndText(displayedValue);
}

void ValuePropertyInfo::setSourceObject(QObject *source)
{
    SetupPropertyInfo::setSourceObject(source);
    if (source && source->inherits("LocalSerializableClass"))
        setLocal(true);
}

void ValuePropertyInfo::readValueFromSourceProperty(QVariant variant)
{
    const QString value = formatted(variant);
    const bool valid = isSourcePropertyValid();
    if (value != storedValue || valid != lastValidity) {
        storedValue = value;
        displayedValue = toDisplayedUnit(storedValue);
        if (m_isNumeric && !hasFloatValidator()) {
            storedValue = cutUnlessFloat(storedValue);
            displayedValue = cutUnlessFloat(displayedValue);
        }
        refreshButtonText();
        emitValueAndText(displayedValue);
    }
    lastValidity = valid;
}

void ValuePropertyInfo::updateGUI()
{
    if (auto *floatValidator = dynamic_cast<FloatValidator *>(validator()))
        floatValidator->convertRangeToUnit(unit(), displayedUnit());
    displayedValue = toDisplayedUnit(storedValue);
    emitValueAndText(displayedValue);
    refreshButtonText();
}

void ValuePropertyInfo::buttonPressed()
{
    notePressedButton(sender());
    emit signalEmitter()->signalButtonOfValuePropertyInfoPressed(this);
}

void ValuePropertyInfo::buttonReleased()
{
    emit signalEmitter()->signalButtonOfValuePropertyInfoReleased(this);
}
