#pragma once

class QWidget;

// Binds every push button below root whose object name reads
// "<tree>_st_<property>_<settings object>[_...]" to that setting: the button
// shows the setting's text and its presses edit it. A tree of "ls" means the
// display's local settings, anything else the echo sounder's. Names that give
// no known setting leave their buttons as the form made them. Returns the
// number of buttons bound.
int bindSetupButtons(QWidget *root);
