#pragma once

#include <QWidget>

// Scale factors of the runtime area: 1 while the runtime pages sit in the main
// window, smaller while they are shown inside the runtime-setup preview. The
// live echogram widgets multiply their own sizes by them.
class RuntimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeWidget(QWidget *parent = nullptr);

    static double getScaleX() { return s_scaleX; }
    static double getScaleY() { return s_scaleY; }
    static double getScale() { return s_scale; }
    static void setScaleX(double value) { s_scaleX = value; }
    static void setScaleY(double value) { s_scaleY = value; }
    static void setScale(double value) { s_scale = value; }

private:
    static double s_scaleX;
    static double s_scaleY;
    static double s_scale;
};
