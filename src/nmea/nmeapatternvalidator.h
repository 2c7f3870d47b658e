#pragma once

#include <QRegularExpression>
#include <QRegularExpressionValidator>

// The regular-expression validator of a text field. Every field owns one, but
// all fields of one schema match with the same compiled pattern, so a received
// sentence does not compile its patterns anew. It answers as its base does.
class NmeaPatternValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    // anchored: the whole-text form of pattern, shared by the schema's fields.
    NmeaPatternValidator(const QRegularExpression &pattern, const QRegularExpression &anchored,
                         QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;

private:
    QRegularExpression m_anchored;
    bool m_emptyPattern;
    bool m_shared = true;
};
