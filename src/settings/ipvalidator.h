#pragma once

#include "settings/validator.h"

// Accepts a dotted IPv4 host address outside the system's own multicast groups,
// and records whether the last accepted address lies in the approved and the
// preferred private ranges.
class IpValidator : public Validator
{
public:
    explicit IpValidator(const QString &message);

    bool validate(const QString &text) override;

    bool isInApprovedRange() const { return m_inApprovedRange; }
    bool isInPreferredRange() const { return m_inPreferredRange; }
    QString unapprovedMessage() const { return m_unapprovedMessage; }

private:
    bool m_inApprovedRange = true;
    QString m_unapprovedMessage;
    bool m_inPreferredRange = true;
};
