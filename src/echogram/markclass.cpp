/*
 * Turns a received mark text into a label and a channel, and stamps marks that are sent. On
 * reception the base class reads the text first; the mark data it leaves is then taken as an
 * alarm, a manual mark or a setting change, and MarkParser words the last of these. Text that
 * cannot be decoded is reported and kept as the label for every channel. The label is written
 * straight to the field, so listeners get it through markReceived and not through MarkDataChanged.
 */
#include "echogram/markclass.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "echogram/markparser.h"
#include "net450/receivedtext.h"
#include "settings/signalemitter.h"

#include <QDebug>

namespace {

// Built on the first setting-change mark and kept for the rest of the run.
MarkParser &markParser()
{
    static MarkParser parser;
    return parser;
}

// Reads one digit only: "B2" gives 2, "B12" gives 2 as well. The number is 0 when the last
// character is no digit, so the result must be checked first.
bool lastCharacterAsNumber(const QString &text, int &number)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    number = QString(text.back()).toInt(&ok);
    return ok;
}

} // namespace

MarkClass::MarkClass(QObject *parent, const QString &name)
    : SerializableClass(parent, name)
{
    typeHeader = QStringLiteral("Type_Mark");
}

// The metatype declaration in the header needs a copy constructor. Signal connections of the other
// object are not taken over.
MarkClass::MarkClass(const MarkClass &other)
    : SerializableClass(other),
      m_date(other.m_date),
      m_time(other.m_time),
      m_depth(other.m_depth),
      m_markData(other.m_markData)
{
    typeHeader = QStringLiteral("Type_Mark");
}

// Like the other three setters, this emits its signal on each call, also when the value is
// unchanged.
void MarkClass::setDate(const QString &value)
{
    m_date = value;
    emit DateChanged(value);
}

void MarkClass::setTime(const QString &value)
{
    m_time = value;
    emit TimeChanged(value);
}

void MarkClass::setDepth(const QString &value)
{
    m_depth = value;
    emit DepthChanged(value);
}

void MarkClass::setMarkData(const QString &value)
{
    m_markData = value;
    emit MarkDataChanged(value);
}

QDateTime MarkClass::madeAt(const QString &date, const QString &time)
{
    const QDate day = QDate::fromString(date, QStringLiteral("dd-MM-yyyy"));
    const QTime at = QTime::fromString(time, QStringLiteral("hh-mm-ss"));
    // Both halves are tested because QDateTime would turn a valid day with an invalid time into
    // midnight. A time written "14:07:09" does not match the format and gives an invalid result.
    return day.isValid() && at.isValid() ? QDateTime(day, at, Qt::UTC) : QDateTime();
}

void MarkClass::extensionHook26()
{
}

void MarkClass::extensionHook27()
{
}

QString MarkClass::serializeAndSend(const QStringList &destinationSfis)
{
    // Read once, so that date and time belong together across midnight, and set before the base
    // class serializes the object.
    const QDateTime now = ApplicationClock::currentDisplayTime();
    m_date = now.toString(QStringLiteral("dd-MM-yyyy"));
    m_time = now.toString(QStringLiteral("hh-mm-ss"));
    const QString text = SerializableClass::serializeAndSend(destinationSfis);
    emit signalEmitter()->signalSerializedSetupAndDestinationSfis(text, destinationSfis);
    return text;
}

bool MarkClass::deserialize(const QString &text)
{
    int channel = -1;
    const bool result = decodeMarkData(text, channel);
    // The time of reception: the received Date and Time stay in the properties only.
    emit markReceived(channel, m_markData, ApplicationClock::currentDisplayTime(), m_depth);
    return result;
}

namespace {

// Marks come from the junction box: what it sent is shown as an excerpt, and a
// sender repeating a malformed one gets one line per period.
void reportMalformedMark(const QString &what, const QString &received)
{
    RateLimitedLog::instance()->report(
        what, SerializableClass::ValueOrigin::sourceOf(QStringLiteral("Mark")),
        what + QStringLiteral(", shown as received: ") + ReceivedText::excerpt(received));
}

} // namespace

bool MarkClass::decodeMarkData(const QString &text, int &channel)
{
    const bool result = SerializableClass::deserialize(text);
    channel = -1;
    const QString received = m_markData;

    // "AlarmMark//Deep_Water_Warning" becomes "Deep Water Warning". Without a "//" the label stays
    // as received.
    if (received.contains(QLatin1String("AlarmMark"))) {
        const QStringList pieces = received.split(QStringLiteral("//"));
        if (pieces.size() < 2) {
            reportMalformedMark(QStringLiteral("Alarm mark without its text"), received);
            return result;
        }
        m_markData = QString(pieces.at(1)).replace(QLatin1Char('_'), QLatin1Char(' '));
    } else if (received.contains(QLatin1String("ManualMark"))) {
        m_markData = QStringLiteral("Manual Mark");
    } else {
        decodeSettingChange(received, channel);
    }
    return result;
}

// Example: "A##B2##Range//3_x" becomes "A##B2##Range=3_x". The path's last piece, Range, names the
// setting, the piece before it ends in 2 and gives channel 1, and the value 3 goes to the parser.
// Two pieces around one underscore add " auto", whatever the second one says.
void MarkClass::decodeSettingChange(const QString &received, int &channel)
{
    m_markData = QString(received).replace(QStringLiteral("//"), QStringLiteral("="));
    const QStringList parts = m_markData.split(QLatin1Char('='));
    const QStringList path = parts.at(0).split(QStringLiteral("##"));
    // The value at index 1 and the path piece before the last are read below, so both lists need
    // two entries.
    if (parts.size() < 2 || path.size() < 2) {
        reportMalformedMark(QStringLiteral("Setting-change mark without its setting or value"), received);
        m_markData = received;
        return;
    }

    const QStringList valuePieces = parts.at(1).split(QLatin1Char('_'));
    const QString suffix = valuePieces.size() == 2 ? QStringLiteral(" auto") : QString();
    QString propertyName = path.last();
    // Anything from the first bracket on is cut off, as the parser compares whole names.
    const int bracket = propertyName.indexOf(QLatin1Char('('));
    if (bracket >= 0)
        propertyName.truncate(bracket);

    int number = 0;
    const bool numbered = lastCharacterAsNumber(path.at(path.size() - 2), number)
                          || lastCharacterAsNumber(propertyName, number);
    try {
        // MarkParser throws C strings, and the handler below catches just that type; another
        // exception type would pass through it.
        m_markData = markParser().parseProperty(propertyName, valuePieces.at(0), suffix);
    } catch (const char *message) {
        // A mark from the junction box must not end the program.
        reportMalformedMark(QString::fromLatin1(message) + QStringLiteral(" Mark"), received);
        m_markData = received;
        return;
    }
    // Set only after the parser succeeded, so a failed mark keeps -1. Numbers in the text count
    // from 1, channels from 0.
    channel = numbered ? number - 1 : -1;
}
