// Ctrl+C and SIGTERM during an offline run (capture, video, bench): the
// signal is only noted, and the loop ends at its next pass, so that what was
// made so far is finished properly.
#pragma once

namespace qm {

// From now on SIGINT and SIGTERM are noted instead of ending the process.
void catchStopSignals();
// The signal noted, or 0.
int stopSignal();
// The signal's name for messages ("SIGINT").
const char* stopSignalName(int signal);

}  // namespace qm
