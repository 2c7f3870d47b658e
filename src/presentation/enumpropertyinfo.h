#pragma once

#include "presentation/enumbuttondir.h"
#include "presentation/setuppropertyinfo.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QAbstractButton;

// A setting that takes one of a fixed list of choices; the settings object
// stores only the choice's index. Stepping stays within the maximum index and
// skips disabled indexes, which other parts of the program set at run time.
// A list of one choice named again ("Mark;Mark") is a push button: its value
// means nothing, it lists its choice once, and a step or its choice picked in
// the chooser is one push, announced with pushed(); nothing is written here.
class EnumPropertyInfo : public SetupPropertyInfo
{
    Q_OBJECT

public:
    EnumPropertyInfo(const QString &description, QObject *source);

    QString text() const override;
    void setSourceObject(QObject *source) override;
    void updateGUI() override;
    virtual void unitChanged() {}

    int currentIndex() const { return m_currentIndex; }
    QString currentValue() const { return valueAt(m_currentIndex); }
    QString currentDisplayedValue() const { return displayedValueAt(m_currentIndex); }
    QString currentText();
    QString currentValueText() const { return valueTextAt(m_currentIndex); }
    QString valueAt(int index) const { return m_values.value(index); }
    QString displayedValueAt(int index) const { return m_displayedValues.value(index); }
    QString valueTextAt(int index) const;
    QString textAt(int index) const;
    int indexOfValue(const QString &value) const { return m_values.indexOf(value); }
    int indexOfDisplayedValue(const QString &value) const { return m_displayedValues.indexOf(value); }
    int count() const { return m_values.size(); }

    QStringList selectableValues() const;
    QStringList displayedValues() const;
    QStringList selectableValueTexts() const;
    QStringList selectableTexts() const;

    bool isBidirectional() const { return m_bidirectional; }
    bool isInverted() const { return m_inverted; }
    bool isOnlyLongPress() const { return m_onlyLongPress; }
    bool isPushButton() const { return m_pushButton; }
    int maximumIndex() const { return m_maximumIndex; }
    QList<int> disabledIndexes() const { return m_disabledIndexes; }
    bool isAllowed(int index) const;

    void setCurrentIndex(int index);
    void setCurrentValue(const QString &value);
    void setCurrentDisplayedValue(const QString &value);
    void setCurrentText(const QString &text);
    void setCurrentValueText(const QString &text);
    void next(bool ignoreInversion = false);
    void previous(bool ignoreInversion = false);

    void setMaximumIndex(int index, bool check = false);
    void setDisabledIndexes(const QList<int> &indexes, bool check = false);
    // The same as setDisabledIndexes, under the name other screens use.
    void setEnumList(const QList<int> &indexes, bool recheck = false) { setDisabledIndexes(indexes, recheck); }
    void disableIndex(int index, bool check = false);
    void disableIndexes(const QList<int> &indexes, bool check = false);
    void enableIndex(int index);
    void enableIndexes(const QList<int> &indexes);
    void allowOnlyIndex(int index);
    void checkCurrentIndex();

    QAbstractButton *reverseButton() const;
    void setReverseButton(QAbstractButton *button);
    void addReverseButton(QAbstractButton *button);
    void removeReverseButton(QAbstractButton *button);
    bool isBoundTo(const QAbstractButton *button) const override;

signals:
    // The operator pressed a push button: a tap on it, or its choice picked.
    void pushed();

public slots:
    void buttonPressed() override;
    void buttonReleased() override;
    void reverseButtonPressed();
    void reverseButtonReleased();

protected slots:
    void readValueFromSourceProperty(QVariant variant) override;

protected:
    void setChoiceLists(const QString &values, const QString &displayTexts);
    // Reads the stored index (an index outside the list reads as 0) and resets
    // the displayed values and the maximum index to the whole list.
    void initialiseFromSource();
    void updateValuesFromDisplayedValues();
    void setDisplayedValues(const QStringList &values) { m_displayedValues = values; }
    // The choice as it stands is written to the object and announced.
    void writeAndAnnounce();
    int lastIndex() const { return m_values.size() - 1; }
    int effectiveMaximum() const;
    bool hasAllowedIndex() const;
    static QString shownText(const QString &value);
    static QString valueForShownText(const QString &text);

    QStringList m_values;
    QStringList m_displayTexts;
    QString m_valuesText;

private:
    void writeIndexToSource();
    int indexOfShownText(const QString &text, const QStringList &values) const;
    // The indexes offered for choosing: the allowed ones, a push button's first only.
    QList<int> listedIndexes() const;
    // For a push button, pushes when the operator's pick (a choice's index,
    // -1 none) is its choice, and returns true.
    bool pushedBy(int index);

    QStringList m_displayedValues;
    int m_currentIndex = 0;
    int m_maximumIndex = 0;
    QList<int> m_disabledIndexes;
    bool m_bidirectional = true;
    bool m_inverted = false;
    QPointer<QAbstractButton> m_reverseButton;
    QList<QPointer<QAbstractButton>> m_reverseButtons;
    bool m_onlyLongPress = false;
    bool m_pushButton = false;
};
