#pragma once

#include <QString>

// Header values of a printed strip, formatted when the strip began, so the
// printer thread reads no settings or sensor data.
struct SensorTexts
{
    SensorTexts() = default;
    SensorTexts(const QString &latitude, const QString &longitude, const QString &sogGps, const QString &sogLog,
                const QString &stwLog, const QString &heading, const QString &rateOfTurn)
        : latitude(latitude), longitude(longitude), sogGps(sogGps), sogLog(sogLog), stwLog(stwLog),
          heading(heading), rateOfTurn(rateOfTurn)
    {
    }

    QString latitude;
    QString longitude;
    QString sogGps;
    QString sogLog;
    QString stwLog;
    QString heading;
    QString rateOfTurn;
};
