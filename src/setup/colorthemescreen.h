#pragma once

#include <QWidget>

// The overlay in which the operator tries out and chooses a theme colour.
class ColorThemeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ColorThemeScreen(QWidget *parent = nullptr);
};
