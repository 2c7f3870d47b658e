/*
 * Assembles tagged sentence datagrams and parses fixture text into groups. line and sentence take
 * their checksums from calculateNmeaChecksum, and datagram joins finished lines behind a six-byte
 * header. readFixtures runs datagram and delivered values through fromNotation, so control bytes
 * can be written as text.
 */
#include "support/sentencedatagrams.h"

#include "nmea/nmeaframing.h"

#include <QFile>

namespace SentenceDatagrams {

QByteArray line(const QString &tag, const QString &sentence)
{
    return (QLatin1Char('\\') + tag + QLatin1Char('*') + calculateNmeaChecksum(tag)
            + QLatin1Char('\\') + sentence)
        .toLatin1();
}

QByteArray datagram(const QByteArrayList &lines)
{
    QByteArray bytes("UdPbC", 5);
    bytes.append('\0');
    for (const QByteArray &each : lines)
        bytes += each;
    return bytes;
}

QString sentence(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body)
        + QLatin1String("\r\n");
}

QByteArray fromNotation(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    // Built by count, because the literal "\0" would be taken as an empty string.
    bytes.replace("<NUL>", QByteArray(1, '\0'));
    bytes.replace("<CR>", "\r");
    bytes.replace("<LF>", "\n");
    return bytes;
}

QList<FixtureGroup> readFixtures(const QString &path)
{
    QList<FixtureGroup> groups;
    QFile file(path);
    // An unopened file gives an empty list, just like a file without named groups.
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    FixtureGroup current;
    // A group without a name is dropped, so repeated blank lines add nothing.
    const auto finish = [&]() {
        if (!current.name.isEmpty())
            groups.append(current);
        current = FixtureGroup();
    };
    while (!file.atEnd()) {
        QString text = QString::fromLatin1(file.readLine());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (text.startsWith(QLatin1Char('#')))
            continue;
        if (text.isEmpty()) {
            finish();
            continue;
        }
        // Only the first colon splits: "name: a:b" gives the value "a:b". Trimming comes before
        // fromNotation, so a closing <CR><LF> survives.
        const int colon = text.indexOf(QLatin1Char(':'));
        const QString key = text.left(colon);
        const QString value = text.mid(colon + 1).trimmed();
        // A key not listed here is an expectation of the latest datagram, so it must follow a
        // datagram line; before one it is ignored.
        if (key == QLatin1String("name"))
            current.name = value;
        else if (key == QLatin1String("datagram"))
            current.datagrams.append({fromNotation(value), {}});
        else if (key == QLatin1String("delivered"))
            current.delivered.append(QString::fromLatin1(fromNotation(value)));
        else if (key == QLatin1String("acknowledged"))
            current.acknowledged.append(value);
        else if (key == QLatin1String("deliveredtype"))
            current.deliveredType = value.toInt();
        else if (key == QLatin1String("reported"))
            current.reported = value.toInt();
        else if (!current.datagrams.isEmpty())
            current.datagrams.last().expected.insert(key, value);
    }
    // The last group may end with the file instead of a blank line.
    finish();
    return groups;
}

} // namespace SentenceDatagrams
