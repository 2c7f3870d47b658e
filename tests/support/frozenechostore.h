#pragma once

class MultipleES_TransducersBuffer;

// Columns reach the store only from the test: its timers are stopped (no idle
// filler, no catch-up repeats) and its clock stands still.
void freezeEchoStore(MultipleES_TransducersBuffer *store);
