/*
 * Tests a run's output files before it starts and reports on them when it ends. CanWriteRunFiles
 * tries each named path up front, AnyWriteFailed polls the writers' stored errors, and
 * ReportWriteErrors finishes the trace and prints what failed. An empty error string stands for
 * success throughout. ReportWriteErrors closes the trace file, so it belongs after the last frame.
 */
#include "tools/WriteErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/Replay.h"
#include "tools/Runner.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace bc {

namespace {

/// Why the trace could not be written, after writing what it still held and closing the file.
std::string FinishTrace(const RunFiles& files) {
  // The first failure wins: a reason from Finish is returned as it is, and the file is not closed
  // here.
  std::string why = files.trace && !files.trace->Finish() ? files.trace->WriteError() : std::string();
  if (why.empty() && files.traceFile && files.traceFile->is_open()) {
    // Cleared so that an older error's text is not reported; if closing fails without setting
    // errno, the fixed text is used.
    errno = 0;
    files.traceFile->close();
    if (files.traceFile->fail()) why = errno ? std::strerror(errno) : "closing it failed";
  }
  return why;
}

}  // namespace

bool CanWriteFile(const std::string& path) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  // Append mode creates a missing file but does not cut an old one short. existed has to be read
  // first, since afterwards the file is there either way.
  const bool ok = static_cast<bool>(std::ofstream(path, std::ios::app));
  if (ok && !existed) std::filesystem::remove(path, ec);
  return ok;
}

bool CanWriteRunFiles(const RunOptions& o, std::ostream& err) {
  bool ok = true;
  const auto check = [&](const std::string& path, const char* what) {
    if (path.empty() || CanWriteFile(path)) return;
    err << path << ": cannot write the " << what << "\n";
    ok = false;
  };
  check(o.traceFile, "trace");
  check(o.eventsFile, "reports");
  check(o.recordFile, "replay");
  return ok;
}

// Closes nothing, so a failure that shows only on closing the trace comes out in ReportWriteErrors
// instead.
bool AnyWriteFailed(const RunFiles& files, Engine& engine) {
  return (files.trace && !files.trace->WriteError().empty()) || (files.replay && !files.replay->WriteError().empty()) ||
         !Services::Of(engine).WriteError().empty();
}

bool ReportWriteErrors(const RunOptions& o, const RunFiles& files, Engine& engine, std::ostream& err) {
  bool ok = true;
  const auto say = [&](const std::string& file, const char* what, const std::string& why) {
    if (why.empty()) return;
    err << file << ": cannot write " << what << ": " << why << " (stopped at frame " << engine.FrameCount() << ")\n";
    ok = false;
  };
  say(o.traceFile.empty() ? std::string("the trace") : o.traceFile, "the trace", FinishTrace(files));
  say(o.eventsFile, "the reports", Services::Of(engine).WriteError());
  if (files.replay) say(o.recordFile, "the replay", files.replay->WriteError());
  return ok;
}

void WarnOfUnmatchedWatches(const RunFiles& files, std::ostream& err) {
  if (!files.trace) return;
  for (const std::string& w : files.trace->UnmatchedWatches())
    err << "warning: --watch " << w << " watched nothing: no object of the run had that path or id\n";
}

}  // namespace bc
