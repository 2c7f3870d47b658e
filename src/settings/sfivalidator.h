#pragma once

#include "settings/regexvalidator.h"

#include <QStringList>

// Accepts a well-formed SFI that no unit on the network uses yet. The list is
// the caller's live list of SFIs seen; it is only read here.
class SfiValidator : public Validator
{
public:
    SfiValidator(const QStringList *sfisOnNetwork, const QString &pattern,
                 const QString &takenMessage, const QString &invalidMessage);

    // On a rejection the message becomes the reason for it.
    bool validate(const QString &text) override;

private:
    RegexValidator m_regexValidator;
    const QStringList *m_sfisOnNetwork;
    QString m_takenMessage;
};
