#pragma once

#include <QObject>

// The last DTM of one GNSS source, under the sentence's names and schemas, so
// that the handler copies it by name.
class DtmData : public QObject
{
    Q_OBJECT

public:
    explicit DtmData(QObject *parent = nullptr);
};
