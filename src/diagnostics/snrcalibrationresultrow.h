#pragma once

#include <QString>

// One channel and frequency of an SNR calibration result, as the results
// table shows it.
struct SnrCalibrationResultRow
{
    SnrCalibrationResultRow();

    // A string of fewer than four "_" fields keeps the values held.
    void update(const QString &frequency_text, const QString &position_text, const QString &result_str);

    QString frequencyText;
    QString positionText;
    QString oldSnr;
    QString newSnr;
    QString statusText;
    QString comment;
    // NA until the first full result string, so such a record never shows.
    int statusCode = 4;
};
