/*
 * Builds test pings in two forms, a comma-separated information text and a raw binary record. Both
 * samples overloads and rawPing write their numbers through appendWord, so header words and
 * samples share one byte order. rawPing puts the given sample bytes, unchanged, between header and
 * trailer.
 */
#include "support/scopepings.h"

#include <QStringList>
#include <QtEndian>

namespace ScopePings {

namespace {

// The cast keeps the low 16 bits: -1 is stored as FF FF, and 65536 as 00 00.
void appendWord(QByteArray &bytes, int value)
{
    uchar word[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), word);
    bytes.append(reinterpret_cast<const char *>(word), 2);
}

} // namespace

QString Info::text() const
{
    const QStringList fields = {
        QStringLiteral("13-12-2026"), QStringLiteral("00-10-00-000"), QStringLiteral("10.0"), QStringLiteral("9.0"),
        QStringLiteral("11.0"), QStringLiteral("100"), QString::number(noiseLevel), QString::number(testNoiseLevel),
        QString::number(bestSnr), QString::number(bestRms), QString::number(bestIndex),
        QString::number(snrPowCorrection), QString::number(minSnr), QString::number(noiseRmsForSnr),
        QString::number(startingIndex), QString::number(bottomIndex), QString::number(windowWidth)};
    return fields.join(QLatin1Char(','));
}

QByteArray samples(const QVector<int> &values)
{
    QByteArray bytes;
    bytes.reserve(2 * values.size());
    for (int value : values)
        appendWord(bytes, value);
    return bytes;
}

QByteArray samples(int count, int value, const QVector<QPair<int, int>> &set)
{
    QVector<int> values(count, value);
    // Indexes must lie in 0 to count - 1; when one is listed twice, the later entry wins.
    for (const auto &entry : set)
        values[entry.first] = entry.second;
    return samples(values);
}

QByteArray rawPing(const Header &header, const QByteArray &sampleBytes)
{
    QByteArray bytes("$NLRD,");
    // 6 bytes of tag, these 4, and 13 words of 2 bytes make the 36 asserted below.
    bytes.append('\xFF').append('\xFF').append('\0').append('\0');
    for (int word : {header.frequencyWord, header.pulseWidth, 0, 0, header.startingPosition, header.samples,
                     header.resolutionCm, header.speed, 65, header.supply5V, header.supply, header.transmitVoltage,
                     header.supply30V})
        appendWord(bytes, word);
    Q_ASSERT(bytes.size() == 36);
    bytes.append(sampleBytes);
    // The explicit length keeps the two NULs, at which a plain C string would end.
    bytes.append("\r\n*\0\0", 5);
    return bytes;
}

} // namespace ScopePings
