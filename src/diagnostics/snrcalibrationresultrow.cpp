/*
 * Splits a result string at underscores into old SNR, new SNR, a status letter and a comment:
 * 12.5_14.0_P_Low.signal gives Poor, code 2, and the comment Low signal. Fields past the fourth
 * are ignored.
 */
#include "diagnostics/snrcalibrationresultrow.h"

#include <QStringList>

SnrCalibrationResultRow::SnrCalibrationResultRow()
{
    // The string has only three fields, so update returns early and statusCode stays 4.
    update(QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("00.0_N_00.0"));
}

void SnrCalibrationResultRow::update(const QString &frequency_text, const QString &position_text,
                                     const QString &result_str)
{
    // Set before the field check, so a short string still changes both labels.
    frequencyText = frequency_text;
    positionText = position_text;
    const QStringList parts = result_str.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 4)
        return;
    oldSnr = parts.at(0);
    newSnr = parts.at(1);
    const QString &letter = parts.at(2);
    if (letter == QLatin1String("G")) {
        statusText = QStringLiteral("Good");
        statusCode = 0;
    } else if (letter == QLatin1String("D")) {
        statusText = QStringLiteral("Decent");
        statusCode = 1;
    } else if (letter == QLatin1String("P")) {
        statusText = QStringLiteral("Poor");
        statusCode = 2;
    } else if (letter == QLatin1String("U")) {
        statusText = QStringLiteral("Unacceptable");
        statusCode = 3;
    } else {
        statusText = QStringLiteral("NA");
        statusCode = 4;
    }
    comment = parts.at(3);
    comment.replace(QLatin1Char('.'), QLatin1Char(' '));
}
