#pragma once

#include <QString>
#include <QWidget>

// The echogram area of one runtime page; it scales its own contents.
class RuntimeWidgetES : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeWidgetES(QWidget *parent = nullptr);
};
