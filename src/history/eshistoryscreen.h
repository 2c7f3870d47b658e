#pragma once

#include <QWidget>

// The depth history screen: graph and table.
class ESHistoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ESHistoryScreen(QWidget *parent = nullptr);
};
