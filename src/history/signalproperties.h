#pragma once

#include <QDataStream>

#include <array>

// The nine signal values of one channel at a history sample.
class SignalProperties
{
public:
    static constexpr int valueCount = 9;
    std::array<float, valueCount> values{{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f}};
};

QDataStream &operator<<(QDataStream &stream, const SignalProperties &value);
QDataStream &operator>>(QDataStream &stream, SignalProperties &value);
