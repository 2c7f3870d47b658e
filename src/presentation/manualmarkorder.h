#pragma once

#include <QObject>
#include <QPointer>

class EnumPropertyInfo;

// The operator's manual mark: a press of the Mark push button (an information
// button or bottom bar, or "Mark" picked in its chooser) sends the junction
// box one order, the setting's single-property text with the value held; the
// box makes the mark and sends it back to be drawn and filed. Each order is
// the operator's change, named by the time it was pressed until the box's
// mark of it names its own: refused and said while the link is known lost,
// said as not made when neither the box's confirmation nor its mark comes
// (sent later it would mark another moment of the echogram), and said as made
// after all when either comes late.
class ManualMarkOrder : public QObject
{
    Q_OBJECT

public:
    explicit ManualMarkOrder(EnumPropertyInfo *mark, QObject *parent = nullptr);

public slots:
    void order();

private:
    QPointer<EnumPropertyInfo> m_mark;
};
