#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QTimer;
class QValidator;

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

    virtual void copyFrom(ValidatedProperty *other);
    virtual void copyValueFrom(ValidatedProperty *other) = 0;
    virtual QVariant toVariant() = 0;
    virtual int setFromVariant(const QVariant &value) = 0;
    virtual QString toString() = 0;
    virtual int setValueFromString(const QString &text) = 0;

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
    QValidator *validator() const { return m_validator; }

    // The one timer that ages every holder; null until the first holder exists.
    static QTimer *validityTimer();

signals:
    void valueChanged();

protected slots:
    void increaseValidityCounter();

protected:
    // The result for an empty received text, which changes nothing.
    int emptyTextResult() const { return m_canBeNull ? NullField : InvalidValue; }
    // The length rules and the validator, which every kind applies after its own checks.
    // Returns Accepted when the text may be converted and stored.
    int checkText(const QString &text) const;

private:
    QValidator *m_validator;
    bool m_valid = false;
    bool m_notNull = true;
    int m_fixedLength;
    int m_maxFieldLength;
    bool m_canBeNull;
    QString m_defaultValue = QStringLiteral("0");
    int m_validityCounter = 0;
    int m_validityLimit;

    static QTimer *s_validityTimer;
};
