/*
 * Turns a textual description into a list of choices and keeps the chosen index in step with the
 * source object, the buttons and the listeners. Changes made here go through setCurrentIndex or a
 * step and end in writeAndAnnounce, while changes of the source arrive in
 * readValueFromSourceProperty and are announced without being written back. Three lists run
 * parallel by index: stored values, displayed values and optional display texts, which win over
 * both when present. The maximum index and the disabled indexes limit stepping and listing, but
 * not setCurrentIndex.
 */
#include "presentation/enumpropertyinfo.h"

#include "presentation/propertydescription.h"
#include "settings/signalemitter.h"

#include <QAbstractButton>
#include <QRegularExpression>

#include <algorithm>

EnumPropertyInfo::EnumPropertyInfo(const QString &description, QObject *source)
    : SetupPropertyInfo(description, source)
{
    QString displayText;
    for (const QString &token : PropertyDescription::tokens(description)) {
        const QString value = PropertyDescription::tokenValue(token);
        // The equals sign is part of the key: without it, this test would also catch
        // "enumListToDisplay=".
        if (token.contains(QLatin1String("enumList="), Qt::CaseInsensitive))
            m_valuesText = value;
        else if (token.contains(QLatin1String("enumListToDisplay="), Qt::CaseInsensitive))
            displayText = value;
        else if (token.contains(QLatin1String("bidirectionalChange=false")))
            m_bidirectional = false;
        else if (token.contains(QLatin1String("invertedNextAndPrevious=true")))
            m_inverted = true;
        else if (token.contains(QLatin1String("onlyLongPress=true")))
            m_onlyLongPress = true;
    }
    // With such a list the constructor stops here: the choices stay empty and the source is not
    // read until setChoiceLists and initialiseFromSource are called.
    static const QRegularExpression builtElsewhere(QStringLiteral("(RuntimeInformation)|(BottomBarsInformation)"));
    if (builtElsewhere.match(m_valuesText).hasMatch())
        return;
    setChoiceLists(m_valuesText, displayText);
    // "Mark;Mark" has two entries and "Mark" occurs twice, so it is a push button; "On;Off" has
    // two but "On" occurs once. A single entry does not count.
    m_pushButton = m_values.size() > 1 && m_values.count(m_values.first()) == m_values.size();
    initialiseFromSource();
}

void EnumPropertyInfo::setChoiceLists(const QString &values, const QString &displayTexts)
{
    // Empty parts are kept because the position is the stored index: "A;;B" gives three choices,
    // and B stays at 2.
    m_values = values.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    m_displayTexts.clear();
    if (!displayTexts.isEmpty()) {
        QString shown = displayTexts;
        // Each underscore becomes a space here; the doubled underscore that shownText understands
        // has no special meaning in display texts.
        shown.replace(QLatin1Char('_'), QLatin1Char(' '));
        m_displayTexts = shown.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    }
}

void EnumPropertyInfo::initialiseFromSource()
{
    int index = 0;
    if (QObject *source = sourceObject())
        index = source->property(name().toLatin1().constData()).toInt();
    // An index outside the list is only read as 0; the source keeps its own number.
    m_currentIndex = index < 0 || index >= m_values.size() ? 0 : index;
    // The choice was read as it stands: the object's echo of a first change
    // must not announce it a second time.
    lastValidity = isSourcePropertyValid();
    m_displayedValues = m_values;
    m_maximumIndex = lastIndex();
}

QString EnumPropertyInfo::shownText(const QString &value)
{
    QString result = value;
    // The order matters: "a_b" becomes "a b", while "a__b" first becomes "a" and "b" with two
    // spaces between and then "a_b".
    result.replace(QLatin1Char('_'), QLatin1Char(' '));
    result.replace(QLatin1String("  "), QLatin1String("_"));
    return result;
}

QString EnumPropertyInfo::valueForShownText(const QString &text)
{
    QString result = text;
    // Reverses shownText, so the real underscores are doubled first; done second, this would also
    // double those just made from spaces.
    result.replace(QLatin1String("_"), QLatin1String("__"));
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    return result;
}

QString EnumPropertyInfo::textAt(int index) const
{
    // An index past the end of the list gives an empty text, not an error.
    if (!m_displayTexts.isEmpty())
        return m_displayTexts.value(index);
    return shownText(m_displayedValues.value(index));
}

QString EnumPropertyInfo::valueTextAt(int index) const
{
    if (!m_displayTexts.isEmpty())
        return m_displayTexts.value(index);
    return shownText(m_values.value(index));
}

QString EnumPropertyInfo::currentText()
{
    // Puts the index itself back to 0, whereas the const text() falls back to 0 for its result
    // alone.
    if (m_currentIndex < 0 || m_currentIndex > lastIndex())
        m_currentIndex = 0;
    return textAt(m_currentIndex);
}

QString EnumPropertyInfo::text() const
{
    // An alternative text wins even over the "-/-" of an invalid source.
    if (isAlternativeTextShown())
        return alternativeText();
    if (!isSourcePropertyValid())
        return QStringLiteral("-/-");
    const int index = m_currentIndex < 0 || m_currentIndex > lastIndex() ? 0 : m_currentIndex;
    return textAt(index) + QLatin1Char(' ') + displayedUnit();
}

int EnumPropertyInfo::effectiveMaximum() const
{
    // The maximum may be set beyond the list, so the list end caps it. For an empty list this is
    // -1, and then no index is allowed.
    return qMin(m_maximumIndex, lastIndex());
}

bool EnumPropertyInfo::isAllowed(int index) const
{
    return index >= 0 && index <= effectiveMaximum() && !m_disabledIndexes.contains(index);
}

bool EnumPropertyInfo::hasAllowedIndex() const
{
    for (int index = 0; index <= effectiveMaximum(); ++index) {
        if (isAllowed(index))
            return true;
    }
    return false;
}

QList<int> EnumPropertyInfo::listedIndexes() const
{
    QList<int> result;
    for (int index = 0; index <= effectiveMaximum(); ++index) {
        if (!isAllowed(index))
            continue;
        // Disabled entries are passed over before the break, so a push button lists its first
        // allowed index: "Mark;Mark" gives just 0.
        result.append(index);
        if (m_pushButton)
            break;
    }
    return result;
}

QStringList EnumPropertyInfo::selectableValues() const
{
    QStringList result;
    for (int index : listedIndexes())
        result.append(valueAt(index));
    return result;
}

QStringList EnumPropertyInfo::displayedValues() const
{
    QStringList result;
    for (int index : listedIndexes())
        result.append(displayedValueAt(index));
    return result;
}

QStringList EnumPropertyInfo::selectableValueTexts() const
{
    QStringList result;
    for (int index : listedIndexes())
        result.append(valueTextAt(index));
    return result;
}

QStringList EnumPropertyInfo::selectableTexts() const
{
    QStringList result;
    for (int index : listedIndexes())
        result.append(textAt(index));
    return result;
}

void EnumPropertyInfo::writeIndexToSource()
{
    if (QObject *source = sourceObject())
        source->setProperty(name().toLatin1().constData(), m_currentIndex);
}

void EnumPropertyInfo::writeAndAnnounce()
{
    // Callers set m_currentIndex beforehand, as the text checked and the values written come from
    // it. The optional is declared out here so that what operatorMayWrite puts into it lasts until
    // the writes and the announcement are done.
    std::optional<UnconfirmedChanges::OperatorChange> change;
    if (!operatorMayWrite(currentText() + QLatin1Char(' ') + displayedUnit(), change))
        return;
    writeIndexToSource();
    writeValue(m_currentIndex);
    refreshButtonText();
    emitValueAndText(currentText());
}

void EnumPropertyInfo::setCurrentIndex(int index)
{
    // This also catches the -1 of a failed lookup: an unknown value selects the first choice.
    // Disabled indexes and the maximum are not checked here.
    if (index < 0 || index > lastIndex())
        index = 0;
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    writeAndAnnounce();
}

bool EnumPropertyInfo::pushedBy(int index)
{
    if (!m_pushButton)
        return false;
    // Compared with the value held, the same choice picked again would be no
    // change, and every second press nothing: each press is one push.
    if (index >= 0)
        emit pushed();
    return true;
}

void EnumPropertyInfo::setCurrentValue(const QString &value)
{
    setCurrentIndex(indexOfValue(value));
}

void EnumPropertyInfo::setCurrentDisplayedValue(const QString &value)
{
    setCurrentIndex(indexOfDisplayedValue(value));
}

int EnumPropertyInfo::indexOfShownText(const QString &text, const QStringList &values) const
{
    // Display texts are compared as they stand; the underscore rule applies only to texts made
    // from values. Of equal texts the first index is returned.
    if (!m_displayTexts.isEmpty())
        return m_displayTexts.indexOf(text);
    return values.indexOf(valueForShownText(text));
}

void EnumPropertyInfo::setCurrentText(const QString &text)
{
    const int index = indexOfShownText(text, m_displayedValues);
    // For a push button the pick ends here, and a text that is not in the list announces nothing.
    if (!pushedBy(index))
        setCurrentIndex(index);
}

void EnumPropertyInfo::setCurrentValueText(const QString &text)
{
    // Searches the stored values, where setCurrentText searches the displayed ones; the two can
    // differ once a unit has its own list.
    setCurrentIndex(indexOfShownText(text, m_values));
}

void EnumPropertyInfo::next(bool ignoreInversion)
{
    if (pushedBy(0))
        return;
    // The true passed on makes the other direction ignore the inversion; otherwise next and
    // previous would call each other without end.
    if (!ignoreInversion && m_inverted) {
        previous(true);
        return;
    }
    // With nothing allowed the choice stays and nothing is written.
    if (!hasAllowedIndex())
        return;
    // With maximum 3 and index 2 disabled, a step from 1 passes 2 and stops at 3, and the next one
    // wraps to 0. The loop ends only because an allowed index is known to exist.
    const int modulus = effectiveMaximum() + 1;
    do {
        m_currentIndex = (m_currentIndex + 1) % modulus;
    } while (!isAllowed(m_currentIndex));
    // Indexes passed over were never written. If the current choice is the only allowed one, the
    // loop returns to it and it is written again.
    writeAndAnnounce();
}

void EnumPropertyInfo::previous(bool ignoreInversion)
{
    if (pushedBy(0))
        return;
    if (!ignoreInversion && m_inverted) {
        next(true);
        return;
    }
    if (!hasAllowedIndex())
        return;
    do {
        --m_currentIndex;
        // Wraps 0 to the top, and also brings back an index left above a lowered maximum: with
        // maximum 3, both 0 and 5 lead to 3.
        if (m_currentIndex < 0 || m_currentIndex > effectiveMaximum())
            m_currentIndex = effectiveMaximum();
    } while (!isAllowed(m_currentIndex));
    writeAndAnnounce();
}

// Leaves an allowed choice alone; with nothing allowed the current one stays as well.
void EnumPropertyInfo::checkCurrentIndex()
{
    if (isAllowed(m_currentIndex))
        return;
    // Straight to the highest allowed choice: stepping through the lower ones
    // would write and announce each of them to the peer in passing.
    for (int index = effectiveMaximum(); index >= 0; --index) {
        if (isAllowed(index)) {
            setCurrentIndex(index);
            return;
        }
    }
}

void EnumPropertyInfo::setMaximumIndex(int index, bool check)
{
    // A negative index lifts the limit to the whole list. Without check, a current choice above
    // the new maximum stays until something moves it.
    m_maximumIndex = index < 0 ? lastIndex() : index;
    if (check)
        checkCurrentIndex();
}

void EnumPropertyInfo::setDisabledIndexes(const QList<int> &indexes, bool check)
{
    // Replaces the earlier set, whereas disableIndex and disableIndexes add to it.
    m_disabledIndexes = indexes;
    if (check)
        checkCurrentIndex();
}

void EnumPropertyInfo::disableIndex(int index, bool check)
{
    if (!m_disabledIndexes.contains(index))
        m_disabledIndexes.append(index);
    if (check)
        checkCurrentIndex();
}

void EnumPropertyInfo::disableIndexes(const QList<int> &indexes, bool check)
{
    for (int index : indexes) {
        if (!m_disabledIndexes.contains(index))
            m_disabledIndexes.append(index);
    }
    if (check)
        checkCurrentIndex();
}

void EnumPropertyInfo::enableIndex(int index)
{
    // Enabling leaves the current choice where it is, even if an earlier check moved it away from
    // this index.
    m_disabledIndexes.removeAll(index);
}

void EnumPropertyInfo::enableIndexes(const QList<int> &indexes)
{
    for (int index : indexes)
        m_disabledIndexes.removeAll(index);
}

void EnumPropertyInfo::allowOnlyIndex(int index)
{
    // Of three choices, allowing 1 disables 0 and 2. The maximum index is not touched.
    m_disabledIndexes.clear();
    for (int other = 0; other <= lastIndex(); ++other) {
        if (other != index)
            m_disabledIndexes.append(other);
    }
    setCurrentIndex(index);
}

void EnumPropertyInfo::updateValuesFromDisplayedValues()
{
    if (changeable() != QLatin1String("true"))
        return;
    if (measurement() != QLatin1String("speed") && measurement() != QLatin1String("depth"))
        return;
    // Rewrites the stored values in the stored unit from what is displayed, so the displayed list
    // must be set first. The indexes do not move.
    for (int index = 0; index < m_values.size() && index < m_displayedValues.size(); ++index)
        m_values[index] = toStoredUnit(m_displayedValues.at(index));
}

void EnumPropertyInfo::setSourceObject(QObject *source)
{
    SetupPropertyInfo::setSourceObject(source);
    if (source && source->inherits("LocalSerializableClass"))
        setLocal(true);
}

void EnumPropertyInfo::readValueFromSourceProperty(QVariant variant)
{
    int index = variant.toInt();
    const bool valid = isSourcePropertyValid();
    // An echo of a value written here finds the same index and ends without a second announcement.
    // A change of validity alone still gets through, because the text switches to or from "-/-".
    if (index != m_currentIndex || valid != lastValidity) {
        if (index < 0 || index > lastIndex())
            index = 0;
        m_currentIndex = index;
        refreshButtonText();
        emitValueAndText(currentText());
    }
    lastValidity = valid;
}

void EnumPropertyInfo::updateGUI()
{
    // Comes first so that the text announced and put on the buttons is already in the new unit.
    unitChanged();
    emitValueAndText(currentText());
    refreshButtonText();
}

void EnumPropertyInfo::buttonPressed()
{
    // sender() names the button only while the slot runs from its signal; a direct call passes
    // null.
    notePressedButton(sender());
    emit signalEmitter()->signalButtonOfEnumPropertyInfoPressed(this, Forward);
}

void EnumPropertyInfo::buttonReleased()
{
    emit signalEmitter()->signalButtonOfEnumPropertyInfoReleased(this, Forward);
}

void EnumPropertyInfo::reverseButtonPressed()
{
    notePressedButton(sender());
    emit signalEmitter()->signalButtonOfEnumPropertyInfoPressed(this, Reverse);
}

void EnumPropertyInfo::reverseButtonReleased()
{
    emit signalEmitter()->signalButtonOfEnumPropertyInfoReleased(this, Reverse);
}

QAbstractButton *EnumPropertyInfo::reverseButton() const
{
    return m_reverseButton.data();
}

void EnumPropertyInfo::setReverseButton(QAbstractButton *button)
{
    // The former button is disconnected, or it would go on stepping this setting. If it was
    // destroyed, the pointer is already null and Qt has dropped its connections.
    if (m_reverseButton) {
        disconnect(m_reverseButton.data(), &QAbstractButton::pressed, this, &EnumPropertyInfo::reverseButtonPressed);
        disconnect(m_reverseButton.data(), &QAbstractButton::released, this,
                   &EnumPropertyInfo::reverseButtonReleased);
    }
    m_reverseButton = button;
    if (!button)
        return;
    connect(button, &QAbstractButton::pressed, this, &EnumPropertyInfo::reverseButtonPressed);
    connect(button, &QAbstractButton::released, this, &EnumPropertyInfo::reverseButtonReleased);
}

void EnumPropertyInfo::addReverseButton(QAbstractButton *button)
{
    // A button added twice would be connected twice and report each press twice.
    if (!button || m_reverseButtons.contains(button))
        return;
    m_reverseButtons.append(button);
    connect(button, &QAbstractButton::pressed, this, &EnumPropertyInfo::reverseButtonPressed);
    connect(button, &QAbstractButton::released, this, &EnumPropertyInfo::reverseButtonReleased);
}

bool EnumPropertyInfo::isBoundTo(const QAbstractButton *button) const
{
    if (SetupPropertyInfo::isBoundTo(button))
        return true;
    if (button && button == m_reverseButton)
        return true;
    // The null test is needed because entries of destroyed buttons read as null and would match a
    // null argument.
    return button
        && std::any_of(m_reverseButtons.cbegin(), m_reverseButtons.cend(),
                       [button](const QPointer<QAbstractButton> &reverse) { return reverse == button; });
}

void EnumPropertyInfo::removeReverseButton(QAbstractButton *button)
{
    // Only a button from this list is disconnected; one known only through setReverseButton keeps
    // its connections.
    if (!button || !m_reverseButtons.removeOne(button))
        return;
    disconnect(button, &QAbstractButton::pressed, this, &EnumPropertyInfo::reverseButtonPressed);
    disconnect(button, &QAbstractButton::released, this, &EnumPropertyInfo::reverseButtonReleased);
}
