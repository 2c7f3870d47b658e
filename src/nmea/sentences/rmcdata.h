#pragma once

#include <QObject>

// The last accepted RMC of one GNSS source, under the sentence's names and
// schemas, so that the handler copies it by name.
class RmcData : public QObject
{
    Q_OBJECT

public:
    explicit RmcData(QObject *parent = nullptr);
};
