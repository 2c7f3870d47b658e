#pragma once

#include <QWidget>

// The operator's choice of network interface at start. Only the hidden window
// the central object keeps exists so far.
class NetworkSelectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkSelectWidget(QWidget *parent = nullptr);
};
