#pragma once
#include <fstream>
#include <ostream>
#include <string>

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

/// The file can be opened for writing; the check leaves no file where there was none, and an
/// old one as it was. For refusing a run before it starts, rather than at its first line.
bool CanWriteFile(const std::string& path);

/// Whether the run's trace, reports and replay files (those the options name) can be written;
/// false with "FILE: cannot write the trace" (or the reports, the replay) in `err`.
bool CanWriteRunFiles(const RunOptions& options, std::ostream& err);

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
