#pragma once

#include <QtGlobal>

// Conversions between the units of depth, speed, distance and angle. Every
// formula runs in single precision, left to right as written, so results match
// the other units of the system to the last bit.

// The no-value markers of the fixed-point codecs.
constexpr float NoFloatValue = 3.4028235e38f;
constexpr qint32 NoFixedValue = 2147483647;

float msToKnots(float x);
float knotsToMs(float x);
float msToKmh(float x);
float kmhToMs(float x);
float msToMph(float x);
float mphToMs(float x);
float knotsToKmh(float x);
float kmhToKnots(float x);
float knotsToMph(float x);
float mphToKnots(float x);
float kmhToMph(float x);
float mphToKmh(float x);

float metersToFeet(float x);
float feetToMeters(float x);
float metersToFathoms(float x);
float fathomsToMeters(float x);
float feetToFathoms(float x);
float fathomsToFeet(float x);

float nmToKm(float x);
float nmToMi(float x);
float kmToNm(float x);
float kmToMi(float x);
float miToNm(float x);
float miToKm(float x);

qint32 floatToFixed100(float x);
float fixed100ToFloat(qint32 n);
qint32 floatToFixed1000(float x);
float fixed1000ToFloat(qint32 n);

float degreesToRadians(float x);
float radiansToDegrees(float x);
