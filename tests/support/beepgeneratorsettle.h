#pragma once

class BeepGenerator;

// Lets what this thread has queued to the generator run in the generator's
// own thread, and what the generator reported back arrive here: a stop asked
// for has then taken effect, however long a busy machine held either thread.
void settleBeepGenerator(BeepGenerator *generator);
