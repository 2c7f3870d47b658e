#pragma once

#include <QString>

// Tells whether a PDF file on disk was written to its end: the printing
// framework reports success even when the disk took only part of the file.
class PdfFileCheck
{
public:
    // True when the file begins as a PDF, ends with its trailer and has its
    // cross-reference table where the trailer says; otherwise `reason`, when
    // given, says what is wrong.
    static bool isWhole(const QString &path, QString *reason = nullptr);
};
