/*
 * Cuts a settings text into checksummed sentences and rebuilds one from a received group. On the
 * way out, dataToNmeaList slices the text and frames each slice; on the way in, nmeaListToData
 * judges each sentence with damageOf before it joins the pieces, and a single damaged sentence
 * costs the whole text. Both directions overwrite m_nmeaList, so it holds the group handled last.
 * The static helpers touch no member and can be used on their own.
 */
#include "nmea/nmeaparserclass.h"

#include "app/ratelimitedlog.h"
#include "net450/errorlogger.h"
#include "net450/receivedtext.h"
#include "nmea/nmeaframing.h"

#include <QDebug>

namespace {

// Longest sentence of the family: "$" + address + "," + payload + "*hh" + CR LF = 82.
const int AddressAndPayloadLength = 75;
// 1 for "$", 75 for address and payload, 1 for the comma, 3 for "*hh" and 2 for CR LF make 82, so
// this must change together with AddressAndPayloadLength.
const int MaxSentenceLength = 82;

} // namespace

NmeaParserClass::NmeaParserClass(QObject *parent)
    : QObject(parent)
{
}

// Control characters are tested before the framing, so a sentence with both faults counts as
// ControlCharacters, the kind that nmeaListToData also logs as an NMEA error.
NmeaParserClass::Damage NmeaParserClass::damageOf(QStringView sentence)
{
    if (holdsControlCharacters(sentence))
        return Damage::ControlCharacters;
    // The checksum covers everything between "$" and the last "*", and the
    // two digits after that "*" end the sentence before its CR LF.
    // A longer sentence would let a text grow past what its count of sentences allows.
    if (sentence.size() > MaxSentenceLength || !sentence.startsWith(QLatin1Char('$'))
        || !sentence.endsWith(QLatin1String("\r\n")))
        return Damage::Broken;
    const int star = int(sentence.lastIndexOf(QLatin1Char('*')));
    // "*hh" CR LF is five characters: "$A,b*hh" CR LF is 9 long with its star at 4. The first test
    // is needed for "$x" CR LF, where the missing star gives -1, which equals 4 - 5.
    if (star < 1 || star != sentence.size() - 5)
        return Damage::Broken;
    const QString computed = calculateNmeaChecksum(sentence.mid(1, star - 1));
    if (sentence.mid(star + 1, 2).compare(QStringView(computed), Qt::CaseInsensitive) != 0)
        return Damage::Broken;
    return sentence.mid(1, star - 1).contains(QLatin1Char(',')) ? Damage::None : Damage::Broken;
}

// Cuts from the first "," to the last "*", so the payload may hold both: "$PVRLMMM,a,b*c*hh"
// yields "a,b*c". The result is a view into the sentence and must not outlive its text.
QStringView NmeaParserClass::pieceOf(QStringView sentence)
{
    const int star = int(sentence.lastIndexOf(QLatin1Char('*')));
    const int comma = int(sentence.indexOf(QLatin1Char(',')));
    return comma < 0 || star < comma ? QStringView() : sentence.mid(comma + 1, star - comma - 1);
}

// Joins without checking anything, so each sentence must have passed damageOf first.
QString NmeaParserClass::textOf(const QStringList &sentences)
{
    QString text;
    for (const QString &sentence : sentences)
        text += pieceOf(sentence);
    return text;
}

QString NmeaParserClass::nmeaListToData(NmeaGroupInfo nmea_list)
{
    m_nmeaList = nmea_list.getMessages();
    m_receivedData.clear();
    int damaged = 0;
    QString controlled;

    for (const QString &received : qAsConst(m_nmeaList)) {
        const Damage damage = damageOf(received);
        if (damage == Damage::ControlCharacters) {
            // NMEA 0183 damage, counted as any sentence's; the bytes are shown escaped.
            ErrorLogger::getInstance()->logNmeaError(FramingError, UDP);
            // Only the first sentence with control characters is quoted; later ones are just
            // counted.
            if (controlled.isNull())
                controlled = ReceivedText::excerpt(received);
        }
        // The loop goes on after damage so that the report gives the full count.
        if (damage != Damage::None) {
            ++damaged;
            continue;
        }
        // The payload is the settings text as it stands: whatever it holds (the
        // address, "," or "*") is the peer's value, not damage.
        m_receivedFormatter = received.mid(1, received.indexOf(QLatin1Char(',')) - 1);
        m_receivedData += pieceOf(received);
    }

    // A shortened settings text must never be applied.
    if (damaged > 0) {
        QString line = QStringLiteral("NmeaParserClass::nmeaListToData: %1 of %2 sentences of a unit-to-unit group "
                                      "are damaged, the whole settings text is dropped")
                           .arg(damaged)
                           .arg(m_nmeaList.size());
        if (!controlled.isNull())
            line += QStringLiteral("; control characters in ") + controlled;
        RateLimitedLog::instance()->report(QStringLiteral("damaged unit-to-unit group"), nmea_list.getSourceSfi(),
                                           line);
        // Only the text is cleared; m_nmeaList and m_receivedFormatter keep what the dropped group
        // left in them.
        m_receivedData.clear();
        emit dataDropped();
        return QString();
    }
    // A group without sentences, or with empty payloads only, ends silently: neither dataReceived
    // nor dataDropped is emitted.
    if (!m_receivedData.isEmpty())
        emit dataReceived(m_receivedData, nmea_list.getSourceSfi(), nmea_list.getOrder());
    return m_receivedData;
}

// A refusal returns a group with no sentences, and by then the previous m_nmeaList is already
// gone.
NmeaGroupInfo NmeaParserClass::dataToNmeaList(QString data, QString local_formatter)
{
    m_localFormatter = local_formatter;
    m_sentData = data;
    m_nmeaList.clear();
    if (data.isEmpty()) {
        qDebug() << "NmeaParserClass::dataToNmeaList: empty settings text refused, nothing is sent";
        return NmeaGroupInfo(QString(), QStringList(), QStringList(), UDP, InternalMessage);
    }

    // The default address "PVRLMMM" leaves 75 - 7 = 68 characters a sentence, so a text of 150
    // goes out as 68, 68 and 14.
    const int pieceLength = AddressAndPayloadLength - local_formatter.size();
    if (pieceLength < 1) {
        qDebug() << "NmeaParserClass::dataToNmeaList: address" << local_formatter
                 << "leaves no room for a payload, nothing is sent";
        return NmeaGroupInfo(QString(), QStringList(), QStringList(), UDP, InternalMessage);
    }

    QString body;
    for (int from = 0; from < data.size(); from += pieceLength) {
        body = local_formatter;
        body += QLatin1Char(',');
        body += QStringView(data).mid(from, pieceLength);
        // The checksum is taken over the body without "$" and "*", the same span that damageOf
        // computes it over.
        m_nmeaList.append(QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body)
                          + QLatin1String("\r\n"));
    }
    return NmeaGroupInfo(QString(), QStringList(), m_nmeaList, UDP, InternalMessage);
}
