#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a command-line tool (pdftotext, pdfinfo, ...) writes to its standard
// output; a marker naming the tool when it does not finish in 30 s.
QString toolOutput(const QString &program, const QStringList &arguments);

// The first four bytes of a file ("%PDF" for a PDF); empty when unreadable.
QByteArray fileHead(const QString &path);

// The page count pdfinfo reads in a PDF; 0 when it reads none.
int pdfPageCount(const QString &path);

// A real PDF page of some hundred kilobytes: an image of noise, which no
// compression makes small. The same seed gives the same bytes.
QByteArray noisePdfPage(quint32 seed);
