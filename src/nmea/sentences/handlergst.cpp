/*
 * Leaves the storing of received statistics to the multi-sentence base class, which asks
 * getPartKey where each one belongs, and then copies the sentence into the navigation data as
 * well.
 */
#include "nmea/sentences/handlergst.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/msggst.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "GST",
                                           &NmeaHandlerRegistration::create<HandlerGst>);

} // namespace

HandlerGst::HandlerGst(QObject *parent)
    : NmeaMultiSentenceHandler(NmeaData::getInstance(), QStringLiteral("GST"), true, parent)
{
    setPassThrough();
}

void HandlerGst::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    NmeaMultiSentenceHandler::handleReceivedMessage(received);
    setMessageValid(true);
    copyMessageToData(received);
}

// With the talker as key, a new "GP" sentence takes the place of the old "GP" one, while one from
// "GN" is kept beside it.
QString HandlerGst::getPartKey(NmeaMessage *part)
{
    return part->getTalker();
}

MsgGst *HandlerGst::storedPart(const QString &key)
{
    // Null when nothing is stored under the key or the part is not a MsgGst.
    return qobject_cast<MsgGst *>(findPart(key));
}
