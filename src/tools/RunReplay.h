#pragma once
#include <optional>
#include <ostream>

#include "tools/Replay.h"
#include "tools/Runner.h"

namespace bc {

class SceneList;

/// Loads the replay named by options.replayFile and turns the options into the recorded run's:
/// its level or scene file, seed, step and number of frames. Refuses (nullopt, the reason in
/// `err`) a replay whose level file has changed since it was recorded; warns in `err` when
/// another version of the program recorded it.
std::optional<Replay> PrepareReplay(RunOptions& options, std::ostream& err);

/// The header of a recording of this run, for the scene at `start` of `list` on a screen of
/// this size; nullopt (the reason in `err`) when its level file cannot be read.
std::optional<Replay> RecordingHeader(const RunOptions& options, const SceneList& list, int start, ScreenSize screen,
                                      std::ostream& err);

}  // namespace bc
