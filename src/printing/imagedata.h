#pragma once

#include "echogram/heldmarkplate.h"
#include "printing/sensortexts.h"
#include "printing/transducertexts.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPicture>
#include <QString>

// One printed echogram strip on its way to the printer thread. Every member is
// implicitly shared, so a copy is cheap and safe to hand across threads.
struct ImageData
{
    ImageData() = default;
    ImageData(const QPicture &echogramPicture, const QPicture &statusBarPicture, const QPicture &marksPicture,
              const QDateTime &startTime, const QDateTime &endTime, const SensorTexts &sensorTexts,
              const TransducerTexts &transducerTexts, int depthRange, const QString &depthUnit,
              bool continuesPrevious)
        : echogramPicture(echogramPicture), statusBarPicture(statusBarPicture), marksPicture(marksPicture),
          startTime(startTime), endTime(endTime), sensorTexts(sensorTexts), transducerTexts(transducerTexts),
          depthRange(depthRange), depthUnit(depthUnit), continuesPrevious(continuesPrevious)
    {
    }

    QPicture echogramPicture;
    QPicture statusBarPicture;
    QPicture marksPicture;
    QDateTime startTime;
    QDateTime endTime;
    SensorTexts sensorTexts;
    TransducerTexts transducerTexts;
    int depthRange = 0;
    QString depthUnit;
    bool continuesPrevious = false;
    // A strip dated by the unit's own clock, the junction box's time not yet
    // known: its first column on the clock no step moves; -1 otherwise.
    qint64 ownClockStartMs = -1;
    // The mark labels, left out of marksPicture.
    QList<HeldMarkPlate> heldPlates;
};

Q_DECLARE_METATYPE(ImageData)
