#pragma once

#include <QWidget>

// A runtime value button of the runtime pages; bound to its value by its object name.
class RuntimeScreenButton : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeScreenButton(QWidget *parent = nullptr);
};
