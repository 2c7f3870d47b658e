#pragma once

#include <QObject>

class QEvent;

// Counts the presses a widget is handed once every filter of the application
// has had its say: whether a touch reached what lay there.
class PressCounter : public QObject
{
public:
    explicit PressCounter(QObject *target);

    int presses() const { return m_presses; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_presses = 0;
};
