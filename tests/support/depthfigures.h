#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class BaseScreen;
class QWidget;

// What a crew reads at a glance on the page shown, and which nothing that
// comes up by itself may hide: each shown echogram's depth figure, the line
// naming its transducer, frequency and reference, and the unit box beside
// them; on the setup side the depth in the top bar.
namespace DepthFigures {

QList<QWidget *> shown(BaseScreen *window);

// Each of them not whole in sight, by the pixels and by the room it has,
// with whatever lies over it now; each line begins with the state.
QStringList cuts(BaseScreen *window, const QString &state);

// The runtime read-outs (tiles and bottom bars) the widget lies over in part
// only: one of their values then reads as another ("2.8 ft" for 32.8 ft).
QStringList partlyCovered(BaseScreen *window, QWidget *over, const QString &state);

// The depth shown on the runtime pages, in the setup's unit, with the
// transducers named as a junction box reports them: the first forward, the
// second aft, both at 50 kHz.
void showDepth(double metres);

} // namespace DepthFigures
