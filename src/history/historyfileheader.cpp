/*
 * Writes and reads the block at the start of a history file, judges whether a block that was read
 * has the version handled here, and builds a file name part from it. Reading stores whatever token
 * and versions the stream holds, so check has to be called before the samples after it are used.
 * Both stream operators must keep the same order of fields.
 */
#include "history/historyfileheader.h"

#include "history/basichistorypoint.h"

#include <QLocale>

const QString historyFileToken = QStringLiteral("Vorlund KVD4x0 History");

HistoryFileHeader::HistoryFileHeader() = default;

HistoryFileHeader::HistoryFileHeader(int channel, quint32 ordinalNumber)
    : m_channel(channel),
      m_ordinalNumber(ordinalNumber)
{
}

void HistoryFileHeader::setTimes(const QDateTime &first, const QDateTime &last)
{
    m_firstTime = first;
    m_lastTime = last;
}

QString HistoryFileHeader::fileNameSuffix() const
{
    // The English locale fixes the month name whatever the system language is. A header whose
    // times were not set gives "NA".
    const QString time = m_firstTime.isValid()
                             ? QLocale(QLocale::English).toString(m_firstTime.toUTC(), QStringLiteral("yyyy_MMM_dd-hh_mm_ss"))
                             : QStringLiteral("NA");
    return QStringLiteral("_n%1_ch%2_utc%3")
        .arg(m_ordinalNumber, 5, 10, QLatin1Char('0'))
        .arg(m_channel)
        .arg(time);
}

HistoryHeaderCheck HistoryFileHeader::check() const
{
    if (m_token != historyFileToken)
        return HistoryHeaderCheck::WrongToken;
    // Versions must match exactly: beside 3.1, both 3.0 and 3.2 are refused.
    if (m_majorVersion != currentMajorVersion)
        return HistoryHeaderCheck::WrongMajorVersion;
    if (m_minorVersion != currentMinorVersion)
        return HistoryHeaderCheck::WrongMinorVersion;
    return HistoryHeaderCheck::None;
}

QString HistoryFileHeader::checkResultText(HistoryHeaderCheck result)
{
    switch (result) {
    case HistoryHeaderCheck::None:
        return QStringLiteral("None");
    case HistoryHeaderCheck::WrongToken:
        return QStringLiteral("Wrong Token");
    case HistoryHeaderCheck::WrongMajorVersion:
        return QStringLiteral("Wrong Major Version");
    case HistoryHeaderCheck::WrongMinorVersion:
        return QStringLiteral("Wrong Minor Version");
    }
    return QStringLiteral("Other");
}

QDataStream &operator<<(QDataStream &stream, const HistoryFileHeader &header)
{
    // Token and versions come from the constants, not the members, which stay empty and zero in a
    // header that was not read from a stream.
    return stream << historyFileToken << HistoryFileHeader::currentMajorVersion
                  << HistoryFileHeader::currentMinorVersion << header.m_channel << qint32(header.m_ordinalNumber)
                  << header.m_firstTime << header.m_lastTime;
}

QDataStream &operator>>(QDataStream &stream, HistoryFileHeader &header)
{
    // The ordinal number travels as a signed value: 4294967295 is written as -1, and the cast
    // below restores it.
    qint32 ordinal = 0;
    stream >> header.m_token >> header.m_majorVersion >> header.m_minorVersion >> header.m_channel >> ordinal;
    BasicHistoryPoint::readDateTime(stream, header.m_firstTime);
    BasicHistoryPoint::readDateTime(stream, header.m_lastTime);
    header.m_ordinalNumber = quint32(ordinal);
    return stream;
}
