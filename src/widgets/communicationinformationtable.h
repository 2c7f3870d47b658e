#pragma once

#include <QWidget>

// The monitor of one port's sentence traffic.
class CommunicationInformationTable : public QWidget
{
    Q_OBJECT

public:
    explicit CommunicationInformationTable(QWidget *parent = nullptr);
};
