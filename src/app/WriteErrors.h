#pragma once
#include <fstream>
#include <ostream>

namespace bc {

class Engine;
class ReplayWriter;
class Trace;
struct RunOptions;

/// The files a run writes beside the game: its trace, its reports to the outside services and
/// its replay. Each may be absent (nullptr, or no --events).
struct RunFiles {
  Trace* trace = nullptr;
  std::ofstream* traceFile = nullptr;
  const ReplayWriter* replay = nullptr;
};

/// A write to one of them failed: the run stops at the end of the frame, since nothing more of
/// it could be recorded.
bool AnyWriteFailed(const RunFiles& files, Engine& engine);

/// Finishes and closes the trace, then says which file could not be written and why
/// ("t.jsonl: cannot write the trace: No space left on device (stopped at frame 12)").
/// False when any could not.
bool ReportWriteErrors(const RunOptions& options, const RunFiles& files, Engine& engine, std::ostream& err);

/// Warns of each --watch narrowed by @ that never found its object (a mistyped path or id).
void WarnOfUnmatchedWatches(const RunFiles& files, std::ostream& err);

}  // namespace bc
