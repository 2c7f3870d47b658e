#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Pings as the echo store hands them to the echo scope.
namespace ScopePings {

struct Header
{
    int frequencyWord = 0; // frequency index, + 1000 for channel 2
    int pulseWidth = 500;
    int startingPosition = 0;
    int samples = 2500;
    int resolutionCm = 20;
    int speed = 1500;
    int supply5V = 0;
    int supply = 0;
    int transmitVoltage = 0;
    int supply30V = 0;
};

// The per-ping values of the information text, in the record's field order.
struct Info
{
    int noiseLevel = 0;
    int testNoiseLevel = 0;
    double bestSnr = 0.0;
    double bestRms = 0.0;
    int bestIndex = 0;
    double snrPowCorrection = 0.0;
    double minSnr = 0.0;
    double noiseRmsForSnr = 0.0;
    int startingIndex = 0;
    int bottomIndex = 0;
    int windowWidth = 0;

    QString text() const;
};

// Little-endian 16-bit samples.
QByteArray samples(const QVector<int> &values);
// count samples of value, with the listed indexes set to their own values.
QByteArray samples(int count, int value, const QVector<QPair<int, int>> &set = {});

// The 36-byte header, the sample bytes and a 5-byte trailer.
QByteArray rawPing(const Header &header, const QByteArray &sampleBytes);

} // namespace ScopePings
