#pragma once

#include <QObject>

// The record of a speed log's sensor: forward and aft speeds with their
// signal quality, temperature and tilt about three axes.
class PvrlDatData : public QObject
{
    Q_OBJECT

public:
    explicit PvrlDatData(QObject *parent = nullptr);

signals:
    // A new sensor record has been stored.
    void updateAvailable();
};
