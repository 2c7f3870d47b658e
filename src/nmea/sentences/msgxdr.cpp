/*
 * Reads XDR sentences by hand, because the number of groups varies and a fixed field table cannot
 * describe them. Accepted groups go into four parallel lists, where one index names one group.
 */
#include "nmea/sentences/msgxdr.h"

#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessageregistration.h"

#include <QtNumeric>

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "XDR",
                                           &NmeaMessageRegistration::create<MsgXdr>);

constexpr int GroupSize = 4;

} // namespace

MsgXdr::MsgXdr(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("XDR"), parent)
{
}

void MsgXdr::resetOwnValues()
{
    m_transducerTypes.clear();
    m_measurements.clear();
    m_units.clear();
    m_transducerNames.clear();
}

int MsgXdr::deserializeParamaters(const QString &fields)
{
    const QStringList entries = fields.split(QLatin1Char(','));
    // The bound leaves out an incomplete last group: with nine entries, groups start at 0 and 4,
    // and the ninth entry is ignored.
    for (int first = 0; first + GroupSize <= entries.size(); first += GroupSize) {
        const QString &type = entries.at(first);
        const QString &valueText = entries.at(first + 1);
        const QString &unit = entries.at(first + 2);
        const QString &name = entries.at(first + 3);
        bool isNumber = false;
        const float value = valueText.toFloat(&isNumber);
        // "nan" and "inf" convert, but are no measurement.
        if (type != QLatin1String("D") || !isNumber || !qIsFinite(value) || value < 0.0f || unit != QLatin1String("M") || name.isEmpty())
            continue;
        // Append to all four lists or to none, or their indices no longer match. Nothing is
        // cleared here, so resetOwnValues must run between sentences.
        m_transducerTypes.append(type);
        m_measurements.append(value);
        m_units.append(unit);
        m_transducerNames.append(name);
    }
    return SentenceOk;
}
