#pragma once

#include <QString>

// Checks an operator's entry before it is written. The base accepts every text.
class Validator
{
public:
    explicit Validator(const QString &message);
    virtual ~Validator() = default;

    virtual bool validate(const QString &text);
    virtual QString errorMessage() const;

    QString infoText() const { return m_infoText; }
    void setInfoText(const QString &text) { m_infoText = text; }
    void setErrorMessage(const QString &message) { m_message = message; }

protected:
    // The message with its placeholders "%1" and "%2" filled in, if it has any.
    QString messageWithBounds(const QString &lowest, const QString &highest) const;

    QString m_message;
    QString m_infoText;
};
