#pragma once

#include <QObject>

// The fields of one GGA under the sentence's names and schemas.
class GgaData : public QObject
{
    Q_OBJECT

public:
    explicit GgaData(QObject *parent = nullptr);
};
