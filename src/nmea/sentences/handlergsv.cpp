/*
 * Collects satellite sentences that arrive in several parts. The base class stores the parts and
 * asks this class for their keys and whether the group is complete; on completion the sequence
 * length is noted, and satellites() later uses it to find the parts again. Each received part is
 * also copied into the navigation data at once, without waiting for the rest.
 */
#include "nmea/sentences/handlergsv.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/msggsv.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedintproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "GSV",
                                           &NmeaHandlerRegistration::create<HandlerGsv>);

constexpr int GsvPartLifetime = 40;

// Gives empty text for a missing field rather than "0", so that isGroupComplete can tell a part
// without a total from a number.
QString decimal(NmeaMessage *part, const char *name)
{
    auto *field = qobject_cast<ValidatedIntProperty *>(part->field(QByteArray(name)));
    return field ? QString::number(field->value()) : QString();
}

} // namespace

HandlerGsv::HandlerGsv(QObject *parent)
    : NmeaMultiSentenceHandler(NmeaData::getInstance(), QStringLiteral("GSV"), true, parent)
{
    setPassThrough();
    setKeepCompleted(true);
    setPartLifetime(GsvPartLifetime);
    connect(this, &NmeaMultiSentenceHandler::sentenceComplete, this, [this] {
        // The length is remembered here because satellites() builds its keys from it. With no live
        // parts it becomes 0, and satellites() then returns an empty list.
        const QList<NmeaMessage *> parts = getLiveParts();
        m_completedTotal = parts.isEmpty() ? 0 : getGroupKey(parts.first()).toInt();
    });
}

void HandlerGsv::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // Stored parts carry field values only, not the received field count that
    // tells where a short part's signal id landed: settle that first.
    if (auto *gsv = qobject_cast<MsgGsv *>(received))
        gsv->satelliteValues();
    NmeaMultiSentenceHandler::handleReceivedMessage(received);
    setMessageValid(true);
    copyMessageToData(received);
}

// Takes the expected total from the first live part and compares it with the number stored: at a
// total of 3, two parts are not enough and the third completes the group. A total that is not a
// number never counts as complete.
bool HandlerGsv::isGroupComplete()
{
    const QList<NmeaMessage *> parts = getLiveParts();
    if (parts.isEmpty())
        return false;
    bool isNumber = false;
    const int total = getGroupKey(parts.first()).toInt(&isNumber);
    return isNumber && total == storedPartCount();
}

// The second of three parts gets the key "3,2"; satellites() puts together the same form, so the
// two must be changed together.
QString HandlerGsv::getPartKey(NmeaMessage *part)
{
    return decimal(part, "GSV_TotalMessages") + QLatin1Char(',') + decimal(part, "GSV_MessageNumber");
}

QString HandlerGsv::getGroupKey(NmeaMessage *part)
{
    return decimal(part, "GSV_TotalMessages");
}

QList<QList<int>> HandlerGsv::satellites()
{
    QList<QList<int>> satellites;
    for (int number = 1; number <= m_completedTotal; ++number) {
        // A part that can no longer be found is skipped, so the result may hold fewer entries than
        // the sequence had parts, and an index in it is not necessarily the part number less one.
        if (MsgGsv *part = storedPart(QStringLiteral("%1,%2").arg(m_completedTotal).arg(number)))
            satellites.append(part->satelliteValues());
    }
    return satellites;
}

MsgGsv *HandlerGsv::storedPart(const QString &key)
{
    return qobject_cast<MsgGsv *>(findPart(key));
}
