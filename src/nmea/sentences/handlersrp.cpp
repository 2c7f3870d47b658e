/*
 * Answers address queries and announces the unit's own IP and MAC address, both taken from the
 * display setup. Queries and announcements meet in requestOwnSrp, which makes sure there is an
 * address before it asks the base class to send; prepareOutgoingMessage then supplies the fields.
 * sendTimeout sends first and afterwards arms the single-shot timer that calls it again, with a
 * process-wide count choosing the delay.
 */
#include "nmea/sentences/handlersrp.h"

#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QDebug>
#include <QRegularExpression>

// Number of repeats armed so far. At 2 sendTimeout arms nothing more, which ends the sequence.
unsigned int HandlerSrp::s_announcementCount = 0;

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "SRP",
                                           &NmeaHandlerRegistration::create<HandlerSrp>);

QString stringField(NmeaMessage *message, const char *name)
{
    auto *field = qobject_cast<ValidatedStringProperty *>(message->field(QByteArray(name)));
    return field ? field->value() : QString();
}

} // namespace

HandlerSrp::HandlerSrp(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SRP"), false, parent)
{
    addExtraOutputPort(UDP);
    m_announcementTimer.setSingleShot(true);
    connect(&m_announcementTimer, &QTimer::timeout, this, &HandlerSrp::sendTimeout);
}

void HandlerSrp::clearStartupFlag()
{
    if (m_startupFlag)
        m_startupFlag = false;
}

void HandlerSrp::setDisplaySetup(CU_R550_Setup *displaySetup)
{
    m_displaySetup = displaySetup;
}

// The pointer clears itself when the setup is destroyed, so the next call falls back to the data
// root's. Callers still test the result for null.
CU_R550_Setup *HandlerSrp::displaySetup()
{
    if (!m_displaySetup)
        m_displaySetup = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    return m_displaySetup;
}

// Both patterns guarantee twelve hex digits once the separators are gone, so the loop below needs
// no length check. "0a-1b-2c-3d-4e-5f" becomes "0A1B2C3D4E5F" and then "0A:1B:2C:3D:4E:5F".
QString HandlerSrp::schemaMacAddress(const QString &text)
{
    static const QRegularExpression separated(
        QStringLiteral("^([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]"
                       "([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})$"));
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    const QString trimmed = text.trimmed();
    QString digits;
    if (separated.match(trimmed).hasMatch()) {
        digits = trimmed;
        digits.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    } else if (plain.match(trimmed).hasMatch()) {
        digits = trimmed;
    } else {
        return QString();
    }
    digits = digits.toUpper();
    QStringList pairs;
    for (int i = 0; i < 12; i += 2)
        pairs.append(digits.mid(i, 2));
    return pairs.join(QLatin1Char(':'));
}

void HandlerSrp::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // A missing instance field is treated like instance 0.
    auto *instance = qobject_cast<ValidatedIntProperty *>(received->field(QByteArrayLiteral("InstanceNumber")));
    if (instance && instance->value() != 0)
        return;
    // One filled address is enough to make this an answer. Replying to answers would let two units
    // answer each other without end.
    if (!stringField(received, "IpAddress").isEmpty() || !stringField(received, "MacAddress").isEmpty())
        return;
    requestOwnSrp();
}

void HandlerSrp::prepareOutgoingMessage(NmeaMessage *message)
{
    CU_R550_Setup *display = displaySetup();
    if (!message || !display)
        return;
    // The two addresses are handled independently, so a unit with only one of them still sends
    // that one and marks the other not valid.
    if (auto *mac = qobject_cast<ValidatedStringProperty *>(message->field(QByteArrayLiteral("MacAddress")))) {
        const QString address = schemaMacAddress(display->getMacAddress());
        if (address.isEmpty())
            mac->setValid(false);
        else
            mac->setValue(address);
    }
    if (auto *ip = qobject_cast<ValidatedStringProperty *>(message->field(QByteArrayLiteral("IpAddress")))) {
        if (display->getIP().isEmpty())
            ip->setValid(false);
        else
            ip->setValue(display->getIP());
    }
}

void HandlerSrp::requestOwnSrp()
{
    CU_R550_Setup *display = displaySetup();
    // The MAC address goes through the same conversion as in prepareOutgoingMessage, so a
    // malformed one counts as absent here too.
    if (!display || (display->getIP().isEmpty() && schemaMacAddress(display->getMacAddress()).isEmpty())) {
        qDebug() << "HandlerSrp: the display setup holds neither an IP nor a MAC address; no SRP sent";
        return;
    }
    sendMessageOfTypeOverEnabledPorts();
}

void HandlerSrp::sendTimeout()
{
    // With the default delays the calls fall at 0 s, 60 s and 300 s after the start, and the last
    // one sends without arming the timer.
    requestOwnSrp();
    if (s_announcementCount == 0) {
        m_announcementTimer.start(m_firstRepeatMs);
        s_announcementCount = 1;
    } else if (s_announcementCount == 1) {
        m_announcementTimer.start(m_secondRepeatMs);
        s_announcementCount = 2;
    }
}
