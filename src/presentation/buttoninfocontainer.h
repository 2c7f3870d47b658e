#pragma once

#include <QObject>

class AbstractButtonInfo;
class BottomBarInfo;
class RuntimeButtonInfo;

// Keeps the button infos of one model interface by key, as dynamic properties.
class ButtonInfoContainer : public QObject
{
    Q_OBJECT

public:
    explicit ButtonInfoContainer(QObject *parent = nullptr);

    void addButtonInfo(AbstractButtonInfo *info);
    AbstractButtonInfo *buttonInfo(QObject *widget) const;
    RuntimeButtonInfo *runtimeButtonInfo(QObject *widget) const;
    BottomBarInfo *bottomBarInfo(QObject *widget) const;
};
