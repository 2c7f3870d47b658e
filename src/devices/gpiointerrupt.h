#pragma once

#include <QList>
#include <QStringList>
#include <QThread>

// A thread meant to wait for edges on GPIO lines and report them. This unit
// leaves the line access out: it watches nothing and reports nothing.
class GpioInterrupt : public QThread
{
    Q_OBJECT

public:
    explicit GpioInterrupt(QObject *parent = nullptr);
    ~GpioInterrupt() override;

    bool init() { return true; }
    void addLine(int number);
    void removeLine(int number);

signals:
    void emitInterrupt(QString source);

protected:
    void run() override;

private:
    QList<int> m_numbers;
    QStringList m_sources;
};
