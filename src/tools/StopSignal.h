#pragma once

namespace bc {

/// From now on SIGTERM and SIGINT ask the running game to stop at the end of its frame instead
/// of killing it; a second one ends the program at once, as the signal would have.
void InstallStopHandlers();

/// The signal that asked to stop, or 0 while none came.
int StopSignal();

/// The signal's name as a person knows it ("SIGTERM").
const char* StopSignalName(int signal);

}  // namespace bc
