#pragma once

class QWidget;

namespace FrameFlash {

// One step of the touch-outside flash: toggles the panel's "frameColored"
// property (re-polished through its style sheet) and schedules the next step
// on a single-shot "flash_step_timer" child of `owner`, until `flashes` lit
// phases have shown; then clears the frame and resets `counter`. `counter`
// and `stepMs` are the owner's members, read at every step.
void step(QWidget *owner, QWidget *panel, int &counter, int flashes, const int &stepMs);

} // namespace FrameFlash
