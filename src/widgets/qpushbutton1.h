#pragma once

#include <QPushButton>
#include <QRect>

class QWidget;

// A plain push button kept for keyboards built on it.
class QPushButton1 : public QPushButton
{
    Q_OBJECT

public:
    QPushButton1(const QString &text, QWidget *parent);
};

// Inset of key faces in percent of a widget's width and height.
void setKeyInsetPercentage(float percentage);
float keyInsetPercentage();
// The widget's rectangle shrunk on every side by the inset percentage.
QRect insetRect(const QWidget *widget);
