/*
 * Runs the program without a window, either playing one scene or checking level files, and reports
 * through the streams and exit code it is given. A headless run checks its options first, then
 * settles the scene list and the input script, and only then builds the engine, loads the scene
 * and steps it a precomputed number of frames. The scripted input acts on the engine just before a
 * frame, while the trace is attached as an observer. The level check needs no engine: it parses
 * files one by one and adds up their errors.
 */
#include "app/Runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>

#include "GameClasses.h"
#include "platform/Engine.h"
#include "platform/ScriptedInput.h"
#include "platform/Trace.h"

namespace bc {

namespace fs = std::filesystem;

std::string FindLevelsDir(const std::string& given, const std::string& programPath) {
  if (!given.empty()) return given;
  if (fs::exists("levels/scenes.json")) return "levels";
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(fs::path(programPath), ec).parent_path();
  // Starts in the program's own folder and climbs, four folders at most. For /a/b/bin/prog it
  // tries /a/b/bin, /a/b, /a and /. If the path could not be resolved, dir is empty and nothing is
  // tried.
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path())
    if (fs::exists(dir / "levels" / "scenes.json")) return (dir / "levels").string();
  return "levels";
}

namespace {

/// The scene list for a run: the game's list, or for a file outside it a list of that file alone,
/// so that build indices still mean something.
bool BuildSceneList(const RunOptions& o, SceneList& list, int& startIndex, std::ostream& err) {
  std::string error;
  const std::string listFile = (fs::path(o.levelsDir) / "scenes.json").string();
  const bool haveList = fs::exists(listFile);
  // A list that exists but cannot be read stops the run even when a scene file was named; a list
  // that does not exist matters only when none was.
  if (haveList && !SceneList::Read(listFile, list, error)) {
    err << error << "\n";
    return false;
  }
  if (o.sceneFile.empty()) {
    if (!haveList) {
      err << "no scene list at " << listFile << " (use --levels DIR or --scene FILE)\n";
      return false;
    }
    // A negative level means none was chosen, so the first scene is taken. The upper end is not
    // checked here.
    startIndex = o.level < 0 ? 0 : o.level;
    return true;
  }
  if (!fs::exists(o.sceneFile)) {
    err << o.sceneFile << ": no such file\n";
    return false;
  }
  startIndex = haveList ? list.IndexOfFile(o.sceneFile) : -1;
  // A file the list knows keeps its place in that list. For any other file the list is replaced by
  // one entry, named after the file without its extension, at index 0.
  if (startIndex < 0) {
    list = SceneList({{fs::path(o.sceneFile).stem().string(), o.sceneFile}});
    startIndex = 0;
  }
  return true;
}

}  // namespace

// Returns 2 when the options or the files they name are refused, 1 when the scene does not load,
// and 0 once the frames have run.
int RunHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
  RegisterAllClasses();
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(o.dt > 0.0 && o.dt <= 1.0)) {
    err << "--dt must be above 0 and at most 1 second\n";
    return 2;
  }
  if (auto bad = Trace::CheckWatches(o.watches); !bad.empty()) {
    for (const auto& b : bad) err << "--watch " << b << "\n";
    return 2;
  }
  SceneList list;
  int start = 0;
  if (!BuildSceneList(o, list, start, err)) return 2;
  std::unique_ptr<ScriptedInput> input;
  if (!o.inputFile.empty()) {
    std::vector<std::string> inputErrors;
    auto script = InputScript::Load(o.inputFile, Engine::kDefaultScreenWidth, Engine::kDefaultScreenHeight,
                                    inputErrors);
    if (!script) {
      for (const auto& e : inputErrors) err << e << "\n";
      return 2;
    }
    input = std::make_unique<ScriptedInput>(std::move(*script));
  }

  Engine engine(o.seed);
  InstallServices(engine);
  engine.GetLog().SetEcho(true);
  engine.SetSceneList(list);
  std::ofstream traceOut;
  std::unique_ptr<Trace> trace;
  if (!o.traceFile.empty()) {
    traceOut.open(o.traceFile);
    if (!traceOut) {
      err << o.traceFile << ": cannot write the trace\n";
      return 2;
    }
    trace = std::make_unique<Trace>(traceOut, o.watches);
    engine.AddObserver(trace.get());
  }
  std::vector<std::string> errors;
  if (!engine.LoadSceneNow(start, errors)) {
    for (const auto& e : errors) err << e << "\n";
    return 1;
  }
  // A duration of zero or more wins over the cap, and zero plays no frames. With the defaults the
  // cap of 900 s at 1/60 s gives 54000 frames.
  const double limit = o.duration >= 0.0 ? o.duration : o.maxTime;
  // Compare frame counts, not summed times, so a 5 s run at 1/60 s is exactly 300 frames.
  const long long frames = static_cast<long long>(std::llround(std::floor(limit / o.dt + 1e-6)));
  for (long long i = 0; i < frames; ++i) {
    if (input) input->BeforeFrame(engine, o.dt);
    engine.Frame(o.dt);
  }
  // The trace is declared after the engine and so is destroyed before it; it is taken off here
  // while both still exist.
  if (trace) engine.RemoveObserver(trace.get());

  out << "scene: " << engine.ActiveSceneName() << " (build index " << engine.ActiveSceneIndex() << ")\n";
  out << "outcome: still running\n";
  out << std::fixed << std::setprecision(2) << "game time: " << engine.Now() << " s (" << engine.FrameCount()
      << " frames)\n";
  out << "objects: " << engine.ObjectCount() << "\n";
  if (o.untilEnd && o.duration < 0.0) out << "stopped at the cap of " << o.maxTime << " s\n";
  return 0;
}

int ValidateLevels(const std::vector<std::string>& filesIn, const std::string& levelsDir, std::ostream& out,
                   std::ostream& err) {
  RegisterAllClasses();
  std::vector<std::string> files = filesIn;
  int problems = 0;
  if (files.empty()) {
    SceneList list;
    std::string error;
    const std::string listFile = (fs::path(levelsDir) / "scenes.json").string();
    if (!SceneList::Read(listFile, list, error)) {
      err << error << "\n";
      return 1;
    }
    for (const SceneEntry& e : list.Entries()) files.push_back(e.file);
  }
  LevelLoader loader;
  // A bad file does not end the loop, so one call reports the errors of the whole set. The total
  // counts errors, not files: one file with three errors adds 3.
  for (const std::string& f : files) {
    std::vector<std::string> errors;
    if (loader.ParseFile(f, errors)) {
      out << f << ": ok\n";
    } else {
      for (const auto& e : errors) err << e << "\n";
      problems += static_cast<int>(errors.size());
    }
  }
  if (problems) err << problems << (problems == 1 ? " error\n" : " errors\n");
  return problems ? 1 : 0;
}

}  // namespace bc
