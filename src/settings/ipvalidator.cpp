/*
 * Splits an address into four numbers, rejects what cannot be a host address, then sorts the
 * accepted ones by private range. The return value tells only whether the address is usable: a
 * public one returns true with both range flags false. Callers read the flags after validate.
 */
#include "settings/ipvalidator.h"

#include <QStringList>
#include <QVector>

IpValidator::IpValidator(const QString &message)
    : Validator(message),
      m_unapprovedMessage(QStringLiteral("Unapproved IP address, approved ranges are:\n"
                                         "(10.0.0.0 - 10.255.255.255),\n"
                                         "(172.16.0.0 - 172.31.255.255),\n"
                                         "(192.168.0.0 - 192.168.255.255)"))
{
}

bool IpValidator::validate(const QString &text)
{
    // Empty parts are kept so that a doubled or trailing dot is refused instead of skipped.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4) {
        m_inApprovedRange = false;
        return false;
    }

    QVector<int> octets;
    for (const QString &part : parts) {
        bool ok = false;
        octets.append(part.toInt(&ok, 10));
        if (!ok)
            return false;
    }

    // toInt also accepts negative numbers, hence the lower limits. The last octet excludes 0 and
    // 255.
    const bool inRange = octets[0] >= 0 && octets[0] <= 255 && octets[1] >= 0 && octets[1] <= 255
        && octets[2] >= 0 && octets[2] <= 255 && octets[3] >= 1 && octets[3] <= 254;
    // The multicast groups of the unit's own network transport.
    const bool ownGroup = octets[0] == 239 && octets[1] == 192 && octets[2] == 0 && octets[3] <= 64;
    if (!inRange || ownGroup) {
        m_inApprovedRange = false;
        return false;
    }

    // The 10 block is approved but not preferred; the other two private ranges are both.
    if (octets[0] == 10) {
        m_inApprovedRange = true;
        m_inPreferredRange = false;
    } else if ((octets[0] == 172 && octets[1] >= 16 && octets[1] <= 31)
               || (octets[0] == 192 && octets[1] == 168)) {
        m_inApprovedRange = true;
        m_inPreferredRange = true;
    } else {
        m_inApprovedRange = false;
        m_inPreferredRange = false;
    }
    return true;
}
