#pragma once

// How long a test waits for work of another thread, a thread pool or another
// process before it fails. A bound, not a wait: a test that waits on state
// goes on as soon as the state is reached, and a machine whose every core is
// busy with other builds still gets there well within it.
constexpr int BusyDeadlineMs = 60000;
