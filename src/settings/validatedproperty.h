#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

class QLocale;
class QTimer;
class QValidator;
class ValidatorPrototype;

// One received or sent value with its validity, the text rules of the NMEA
// field it travels in and its handling of empty fields. Validity expires when
// the value is not refreshed within its limit of ticks of one shared timer.
class ValidatedProperty : public QObject
{
    Q_OBJECT

public:
    // Results of setValueFromString and setFromVariant.
    enum ParseResult { Accepted = 0, NullField = 1, InvalidValue = 2, WrongLength = 3 };

    static constexpr int ValidityTimerIntervalMs = 1000;

    ValidatedProperty(QObject *parent, QValidator *validator, int fixedLength, int maxFieldLength,
                      bool canBeNull, int validityLimit);
    ~ValidatedProperty() override;

    virtual void copyFrom(ValidatedProperty *other);
    virtual void copyValueFrom(ValidatedProperty *other) = 0;
    virtual QVariant toVariant() = 0;
    virtual int setFromVariant(const QVariant &value) = 0;
    virtual QString toString() = 0;
    virtual int setValueFromString(const QString &text) = 0;
    // The same for a piece of a longer text; a kind that stores text reuses
    // the room of its earlier values.
    virtual int setValueFromText(QStringView text) = 0;

    bool isValid() const { return m_valid; }
    void setValid(bool valid);
    bool isNotNull() const { return m_notNull; }
    void setNotNull(bool notNull) { m_notNull = notNull; }
    int fixedLength() const { return m_fixedLength; }
    void setFixedLength(int fixedLength) { m_fixedLength = fixedLength; }
    int maxFieldLength() const { return m_maxFieldLength; }
    bool canBeNull() const { return m_canBeNull; }
    int validityLimit() const { return m_validityLimit; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &text) { m_defaultValue = text; }
    QString textWhenInvalid() const;
    // The field's own validator, a child of the field; for a field checking with
    // a shared prototype it is built from it at the first call.
    QValidator *validator() const;
    // Lets a field made without a validator check with prototype's shared one.
    void setValidatorPrototype(std::shared_ptr<const ValidatorPrototype> prototype);

    // Back to the state of a field just built with these rules and no
    // validator of its own: no value, not valid, not-null, counter at zero,
    // default text "0". Emits nothing.
    void resetState(int fixedLength, int maxFieldLength, bool canBeNull);

    // The one timer that ages every holder; null until the first holder exists.
    static QTimer *validityTimer();

signals:
    void valueChanged();

protected slots:
    void increaseValidityCounter();

protected:
    bool event(QEvent *event) override;

    // The validator texts are checked with: the field's own, else the shared
    // one; reading it builds no validator.
    const QValidator *checkingValidator() const;

    // "0", the default text of a field built without one.
    static const QString &builtDefaultText();
    // Drops the value, as a field has it when built.
    virtual void clearValue() = 0;

    // The C locale as QString::toInt and QString::toDouble read numbers.
    static const QLocale &plainNumbers();

    // The result for an empty received text, which changes nothing.
    int emptyTextResult() const { return m_canBeNull ? NullField : InvalidValue; }
    // The length rules and the validator, which every kind applies after its own checks.
    // Returns Accepted when the text may be converted and stored.
    int checkText(QStringView text) const;

private:
    struct TickSegment;
    struct TickWalk;
    class ValidityTimer;

    // Fields in the timer's thread tick through a few shared connections
    // instead of one each; see validatedproperty.cpp.
    void registerForTicks();
    void unregisterFromTicks();
    static void tickSegment(TickSegment *segment);

    mutable QValidator *m_validator;
    std::shared_ptr<const ValidatorPrototype> m_prototype;
    TickSegment *m_tickSegment = nullptr;
    ValidatedProperty *m_tickPrevious = nullptr;
    ValidatedProperty *m_tickNext = nullptr;
    quint64 m_tickSerial = 0;
    bool m_valid = false;
    bool m_notNull = true;
    int m_fixedLength;
    int m_maxFieldLength;
    bool m_canBeNull;
    QString m_defaultValue;
    int m_validityCounter = 0;
    int m_validityLimit;

    static ValidityTimer *s_validityTimer;
    static TickSegment *s_currentSegment;
    static TickWalk *s_walks;
};
