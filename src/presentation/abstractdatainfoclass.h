#pragma once

#include <QObject>

// Base of a system's holder of its data-info trees; registers the pointer
// types that the trees keep in their entries.
class AbstractDataInfoClass : public QObject
{
    Q_OBJECT

public:
    explicit AbstractDataInfoClass(QObject *parent = nullptr);

    virtual void createDataInfos() = 0;

    static void registerMetaTypes();
};
