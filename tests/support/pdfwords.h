#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The words of a PDF's first page where pdftotext finds them, read line by
// line as a reader reads a page header, in whichever direction its text runs
// (the echogram page's header runs down the turned page).
class PdfWords
{
public:
    static PdfWords read(const QString &pdf);

    bool isEmpty() const { return m_words.isEmpty(); }
    QString text() const;
    // The box of the first word that reads `word`; empty when there is none.
    QRectF boxOf(const QString &word) const;
    // The words that follow `label` (one or more words) on its own line, up
    // to the next word that begins one of `labels`, joined by blanks; empty
    // when the label is not on the page.
    QString valueAfter(const QString &label, const QStringList &labels) const;
    // The echogram page header's date and time as the page writes them, "01
    // Jan 2027 00:00:12 (UTC)"; empty parts when the page has no header.
    QString headerDateTime() const;

private:
    struct Word
    {
        QString text;
        QRectF box;
    };

    QList<Word> m_words;
};
