#pragma once

#include <QObject>

// The per-channel store of echo columns by display time range.
class MultipleES_TransducersBuffer : public QObject
{
    Q_OBJECT

public:
    explicit MultipleES_TransducersBuffer(QObject *parent = nullptr);
};
