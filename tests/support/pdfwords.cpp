/*
 * Turns pdftotext's word boxes for page one into a list and answers questions about it by
 * position. read fills the list; valueAfter rebuilds the line a label stands on from the boxes
 * alone, since the order of the output need not be that of reading. headerDateTime is two such
 * lookups joined by a blank.
 */
#include "support/pdfwords.h"

#include "support/pdftools.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

PdfWords PdfWords::read(const QString &pdf)
{
    static const QRegularExpression wordForm(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    PdfWords words;
    const QString page = toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    QRegularExpressionMatchIterator it = wordForm.globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        // The output is markup, so entities are decoded: "&amp;amp;" becomes "&amp;".
        words.m_words.append({QTextDocumentFragment::fromHtml(match.captured(5)).toPlainText(),
                              QRectF(topLeft, bottomRight)});
    }
    return words;
}

QString PdfWords::headerDateTime() const
{
    // The labels mark where a value ends; one left out here would be read as part of the value
    // before it.
    static const QStringList labels = {"Date:",     "Time:",       "Latitude:", "Longitude:", "Heading:",
                                       "ROT:",      "SOG GPS:",    "SOG LOG:",  "STW LOG:",   "Transducer:",
                                       "Frequency:", "Power:",     "Gain:",     "TVG:"};
    return valueAfter(QStringLiteral("Date:"), labels) + QLatin1Char(' ') + valueAfter(QStringLiteral("Time:"), labels);
}

QString PdfWords::text() const
{
    QStringList texts;
    for (const Word &word : m_words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

QRectF PdfWords::boxOf(const QString &word) const
{
    for (const Word &each : m_words) {
        if (each.text == word)
            return each.box;
    }
    return QRectF();
}

QString PdfWords::valueAfter(const QString &label, const QStringList &labels) const
{
    const QStringList parts = label.split(QLatin1Char(' '));
    // A value ends at the first word of a label, so "SOG GPS:" and "SOG LOG:" both stop it at
    // "SOG".
    QStringList starts;
    for (const QString &each : labels)
        starts << each.section(QLatin1Char(' '), 0, 0);
    for (const Word &first : m_words) {
        if (first.text != parts.first())
            continue;
        // Text turned a quarter runs along y; a word is longer than high.
        const bool turned = first.box.height() > first.box.width();
        const auto across = [turned](const QRectF &box) { return turned ? box.center().x() : box.center().y(); };
        const auto along = [turned](const QRectF &box) { return turned ? box.top() : box.left(); };
        // The label's own extent across the text is the band of its line: a word belongs when its
        // centre lies within it, so small differences in height do no harm.
        const double low = turned ? first.box.left() : first.box.top();
        const double high = turned ? first.box.right() : first.box.bottom();
        QList<Word> line;
        for (const Word &word : m_words) {
            const double at = across(word.box);
            // Words before the label are left out, which puts the label at the start of the sorted
            // line.
            if (at >= low && at <= high && along(word.box) >= along(first.box))
                line << word;
        }
        std::sort(line.begin(), line.end(),
                  [&](const Word &a, const Word &b) { return along(a.box) < along(b.box); });
        // The whole label is compared, as its first word may be shared: looking for "SOG LOG:",
        // the "SOG" of "SOG GPS:" is passed over and the search goes on.
        bool whole = line.size() >= parts.size();
        for (int i = 0; whole && i < parts.size(); ++i)
            whole = line.at(i).text == parts.at(i);
        if (!whole)
            continue;
        QStringList value;
        // For "Date: 01 Jan 2027 Time: 00:00:12", i starts at 1 and stops at "Time:", giving "01
        // Jan 2027".
        for (int i = parts.size(); i < line.size() && !starts.contains(line.at(i).text); ++i)
            value << line.at(i).text;
        return value.join(QLatin1Char(' '));
    }
    return QString();
}
