/*
 * Runs levels without a player at the screen, and checks level files. PlayHeadless settles the
 * options first (a replay rewrites them), builds the scene list, has the first level read and
 * checked, and only then opens the run's output files, attaches the observers and loads the scene.
 * RunFrames then drives pointer and engine frame by frame, and the observers' counts become the
 * summary that RunHeadless turns into text and an exit code. ValidateLevels uses a loader of its
 * own and plays nothing.
 */
#include "tools/Runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

#include "GameClasses.h"
#include "bot/Bot.h"
#include "tools/ExitCodes.h"
#include "tools/LevelChecks.h"
#include "tools/StopSignal.h"
#include "tools/WriteErrors.h"
#include "board/BoardInvariants.h"
#include "tools/PointerFeed.h"
#include "tools/RunReplay.h"
#include "tools/StartChecks.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/ScriptedInput.h"
#include "platform/SceneList.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/Wording.h"

namespace bc {

namespace fs = std::filesystem;

// The first hit wins: the given folder, the installed one, ./levels, then the folders around the
// program. Nothing is checked about a given folder here.
std::string FindLevelsDir(const std::string& given, const std::string& programPath) {
  if (!given.empty()) return given;
  std::error_code ec;
  // A program started through PATH has no folder in its name; the system knows where it is.
  const fs::path program = programPath.find('/') == std::string::npos ? fs::read_symlink("/proc/self/exe", ec)
                                                                      : fs::path(programPath);
  // Resolving links first makes the parent the folder the program really lies in, not that of a
  // link to it.
  fs::path dir = fs::weakly_canonical(program, ec).parent_path();
  // An installed program (PREFIX/bin/barricade) plays the levels installed with it.
  if (const fs::path installed = dir.parent_path() / "share" / "barricade" / "levels";
      !dir.empty() && fs::exists(installed / "scenes.json"))
    return installed.string();
  if (fs::exists("levels/scenes.json")) return "levels";
  // Looks in the program's folder and up to three above it: for /a/b/build/bin that is bin, build,
  // b and a.
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path())
    if (fs::exists(dir / "levels" / "scenes.json")) return (dir / "levels").string();
  // With nothing found this name is still returned, so the later "no scene list" error has a path
  // to show.
  return "levels";
}

// A missing scenes.json is an error only for a run by build index, while one that exists but
// cannot be read stops a --scene run too.
bool BuildSceneList(const RunOptions& o, SceneList& list, int& startIndex, std::ostream& err,
                    const std::string& levelNamedBy) {
  std::string error;
  const std::string listFile = (fs::path(o.levelsDir) / "scenes.json").string();
  const bool haveList = fs::exists(listFile);
  if (haveList && !SceneList::Read(listFile, list, error)) {
    err << error << "\n";
    return false;
  }
  if (o.sceneFile.empty()) {
    if (!haveList) {
      err << "no scene list at " << listFile << " (use --levels DIR or --scene FILE)\n";
      return false;
    }
    // A negative level means none was named, and the game starts with the first scene.
    startIndex = o.level < 0 ? 0 : o.level;
    if (startIndex < list.Count()) return true;
    err << (levelNamedBy.empty() ? "--level " + std::to_string(startIndex) : levelNamedBy) << ": no such level: "
        << listFile << " lists " << list.Count() << (list.Count() == 1 ? " scene" : " scenes")
        << " (build indices 0 to " << list.Count() - 1 << ")\n";
    return false;
  }
  if (std::error_code ec; !fs::is_regular_file(o.sceneFile, ec)) {
    err << (levelNamedBy.empty() ? "" : levelNamedBy + ": ") << UnreadableFile(o.sceneFile) << "\n";
    return false;
  }
  // A file the list knows keeps the game's list and its own build index. Any other file replaces
  // the list with a single entry, named by the file's stem, at index 0.
  startIndex = haveList ? list.IndexOfFile(o.sceneFile) : -1;
  if (startIndex < 0) {
    list = SceneList({{fs::path(o.sceneFile).stem().string(), o.sceneFile}});
    startIndex = 0;
  }
  return true;
}

// The messages are printed whether or not a level comes back, so the caller judges success by the
// pointer alone.
const SceneDesc* ReadFirstLevel(Engine& engine, const SceneList& list, int start, std::ostream& err) {
  std::vector<std::string> errors;
  const SceneDesc* level = engine.Loader().LoadFile(list.At(start)->file, errors);
  for (const auto& e : errors) err << e << "\n";
  return level;
}

namespace {

bool CheckOptions(const RunOptions& o, std::ostream& err) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  // RunFrames divides by this value.
  if (!(o.dt > 0.0 && o.dt <= 1.0)) {
    err << "--dt must be above 0 and at most 1 second\n";
    return false;
  }
  if (o.bot && !o.inputFile.empty()) {
    err << "--bot and --input both want the pointer; choose one\n";
    return false;
  }
  if (!o.replayFile.empty() && (o.bot || !o.inputFile.empty())) {
    err << "--replay plays the recorded pointer; it takes no --bot or --input\n";
    return false;
  }
  // Needs no level, so it can run this early; whether the level has the watched targets is checked
  // by CheckWatchTargets once the level is read.
  if (auto bad = Trace::CheckWatches(o.watches); !bad.empty()) {
    for (const auto& b : bad) err << "--watch " << b << "\n";
    return false;
  }
  return true;
}


bool MakePointerSource(const RunOptions& o, const SceneDesc& level, PointerFeed& source, std::ostream& err) {
  // The bot gets the run's own seed, the same one the engine is built with.
  if (o.bot) source.bot = std::make_unique<Bot>(o.seed);
  if (o.inputFile.empty()) return true;
  std::vector<std::string> inputErrors;
  auto script =
      InputScript::Load(o.inputFile, Engine::kDefaultScreenWidth, Engine::kDefaultScreenHeight, inputErrors);
  // The swipes are judged only for a script that loaded; otherwise the loader's messages stay in
  // inputErrors and are printed below.
  if (script) inputErrors = SwipesOffTheBoard(*script, o.inputFile, level);
  if (!script || !inputErrors.empty()) {
    for (const auto& e : inputErrors) err << e << "\n";
    return false;
  }
  source.script = std::make_unique<ScriptedInput>(std::move(*script));
  return true;
}

bool StartRecording(const RunOptions& o, const SceneList& list, int start, ReplayWriter& recorder,
                    std::ostream& err) {
  const auto header = RecordingHeader(o, list, start, ScreenSize{}, err);
  std::string error;
  if (header && recorder.Open(o.recordFile, *header, error)) return true;
  // Without a header, RecordingHeader has already given its reason; only a failed Open is still to
  // be reported.
  if (header) err << error << "\n";
  return false;
}

/// The trace file of a run. Its lines are held in memory until the first scene has loaded, so a
/// level that is refused leaves no file behind, nor an old trace emptied.
class TraceFile {
 public:
  /// False when the file cannot be written; the check leaves no file where there was none.
  bool CanWrite(const std::string& path) {
    path_ = path;
    return CanWriteFile(path);
  }
  std::ostream& Stream() { return stream_; }
  std::ofstream& File() { return file_; }
  /// The scene loaded: the held lines go to the file, and every later line straight after them.
  bool Open() {
    // Truncating waits until here, where the scene has loaded. The held lines must go out before
    // the buffer is swapped, or later lines would land ahead of them. Stream() stays the same
    // object throughout, so a Trace holding a reference to it notices nothing.
    file_.open(path_, std::ios::trunc);
    file_ << held_.str();
    stream_.rdbuf(file_.rdbuf());
    return static_cast<bool>(file_);
  }

 private:
  std::string path_;
  // Declared before stream_, because members are built in this order and stream_ starts out on
  // this buffer.
  std::stringbuf held_;
  std::ostream stream_{&held_};
  std::ofstream file_;
};

/// Frames until the duration, or with --until-end until the end screen is up, at most the cap;
/// or until `stop` says so at the end of a frame.
template <class Stop>
void RunFrames(const RunOptions& o, Engine& engine, PointerFeed& pointer, Stop&& stop) {
  // A given duration, even 0, wins over both the cap and --until-end. A replay relies on this:
  // PrepareReplay sets its duration.
  const double limit = o.duration >= 0.0 ? o.duration : o.maxTime;
  const bool stopAtEnd = o.untilEnd && o.duration < 0.0;
  // Compare frame counts, not summed times, so a 5 s run at 1/60 s is exactly 300 frames.
  const long long frames = static_cast<long long>(std::llround(std::floor(limit / o.dt + 1e-6)));
  for (long long i = 0; i < frames; ++i) {
    pointer.BeforeFrame(engine, o.dt);
    engine.Frame(o.dt);
    // Looked at after the frame, so the frame that decides the game is played in full and counted.
    if (stopAtEnd && LevelOutcome(engine) != Outcome::running) break;
    if (stop()) break;
  }
}

}  // namespace

bool ParseOverrides(const std::vector<std::string>& given, std::vector<FieldOverride>& out, std::ostream& err) {
  // Duplicates are refused before anything is parsed, so out is untouched in that case.
  if (const std::string twice = FieldSetTwice(given); !twice.empty()) {
    err << "--set " << twice << ": give each field once\n";
    return false;
  }
  bool ok = true;
  for (const std::string& text : given) {
    FieldOverride o;
    std::string error;
    // A bad value does not end the loop, so one call reports them all. The good ones are still
    // appended, which leaves out partly filled when the result is false.
    if (ParseOverride(text, o, error)) {
      out.push_back(std::move(o));
    } else {
      err << error << "\n";
      ok = false;
    }
  }
  return ok;
}

std::optional<RunSummary> PlayHeadless(const RunOptions& options, std::ostream& err, std::ostream* traceStream) {
  RegisterAllClasses();
  RunOptions o = options;
  std::optional<Replay> replay;
  // Works on the copy o, since a replay overwrites scene, seed, step, length and overrides. It
  // comes before CheckOptions so that the recorded step is range-checked as well.
  if (!o.replayFile.empty() && !(replay = PrepareReplay(o, err))) return std::nullopt;
  if (!CheckOptions(o, err)) return std::nullopt;
  RunOptions written = o;  // the files this run writes itself
  // A caller's stream takes the trace's place, so the trace file will not be written and need not
  // be writable.
  if (traceStream) written.traceFile.clear();
  if (!CanWriteRunFiles(written, err)) return std::nullopt;
  SceneList list;
  int start = 0;
  if (!BuildSceneList(o, list, start, err)) return std::nullopt;
  std::vector<FieldOverride> overrides;
  if (!ParseOverrides(o.overrides, overrides, err)) return std::nullopt;

  Engine engine(o.seed);
  // Overrides and levels folder must be set before ReadFirstLevel: the scene's load takes that
  // level from the loader's cache, so settings made later would miss it.
  engine.Loader().SetOverrides(std::move(overrides));
  engine.Loader().SetLevelsDir(o.levelsDir);
  InstallServices(engine);
  if (!o.skipChecks) CheckEveryLoad(engine, err);
  engine.GetLog().SetEcho(o.echoLog);
  engine.SetSceneList(list);
  // The first level is read (and checked) before anything is written, and what the options ask
  // of it is checked against it: the input script's swipes, the watched paths.
  const SceneDesc* level = ReadFirstLevel(engine, list, start, err);
  if (!level || !CheckWatchTargets(o.watches, *level, err)) return std::nullopt;
  PointerFeed pointer;
  if (!MakePointerSource(o, *level, pointer, err)) return std::nullopt;

  std::error_code ec;
  // Asked before the recorder and the services open their files. A refused load then removes just
  // the files this run created, never one that was there before.
  const bool newEventsFile = !o.eventsFile.empty() && !fs::exists(o.eventsFile, ec);
  const bool newRecordFile = !o.recordFile.empty() && !fs::exists(o.recordFile, ec);
  ReplayWriter recorder;
  if (!o.recordFile.empty() && !StartRecording(o, list, start, recorder, err)) return std::nullopt;
  if (!o.recordFile.empty()) pointer.recorder = &recorder;
  if (replay) {
    // The screen size has to be read before the next line moves the replay into the player.
    engine.SetScreenSize(replay->screen.width, replay->screen.height);
    pointer.replay = std::make_unique<ReplayPlayer>(std::move(*replay));
  }
  if (!o.eventsFile.empty() && !Services::Of(engine).WriteTo(o.eventsFile)) {
    err << o.eventsFile << ": cannot write the reports\n";
    return std::nullopt;
  }
  TraceFile traceFile;
  const bool tracingToFile = !traceStream && !o.traceFile.empty();
  if (tracingToFile) {
    if (!traceFile.CanWrite(o.traceFile)) {
      err << o.traceFile << ": cannot write the trace\n";
      return std::nullopt;
    }
    // From here on a caller's stream and the trace file are handled alike through traceStream.
    traceStream = &traceFile.Stream();
  }
  std::unique_ptr<Trace> trace;
  if (traceStream) {
    trace = std::make_unique<Trace>(*traceStream, o.watches);
    engine.AddObserver(trace.get());
  }
  // The observers are attached before LoadSceneNow so that they also see the first scene load.
  RunCounter counter;
  engine.AddObserver(&counter);
  BoardInvariants boardContract(/*stopOnBreak=*/true);
  if (BC_CONTRACTS_ON) engine.AddObserver(&boardContract);
  for (EngineObserver* observer : o.observers) engine.AddObserver(observer);
  // Trace, counter and board contract are declared after the engine and so are destroyed before
  // it. Each return from here on must call this first, or the engine would be left with pointers
  // to dead observers.
  const auto stopWatching = [&] {
    engine.RemoveObserver(&counter);
    engine.RemoveObserver(&boardContract);
    if (trace) engine.RemoveObserver(trace.get());
    for (EngineObserver* observer : o.observers) engine.RemoveObserver(observer);
  };
  std::vector<std::string> errors;
  if (!engine.LoadSceneNow(start, errors)) {
    for (const auto& e : errors) err << e << "\n";
    stopWatching();
    if (newEventsFile) fs::remove(o.eventsFile, ec);  // nothing was reported: leave nothing behind
    if (newRecordFile) fs::remove(o.recordFile, ec);
    return std::nullopt;
  }
  // Comes after the load and before the first frame, so a refused level leaves an existing trace
  // as it was.
  if (tracingToFile && !traceFile.Open()) {
    err << o.traceFile << ": cannot write the trace\n";
    stopWatching();
    return std::nullopt;
  }
  const RunFiles files{trace.get(), &traceFile.File(), pointer.recorder};
  // A stop request or a failed write ends the run between frames, never inside one, so the summary
  // below describes a whole frame.
  RunFrames(o, engine, pointer, [&] { return StopSignal() != 0 || AnyWriteFailed(files, engine); });
  // Records the frames really played, which may be fewer than planned; a replay takes its length
  // from this count.
  if (pointer.recorder) recorder.Finish(engine.FrameCount());
  stopWatching();
  RunSummary summary = Summarize(engine, counter);
  // Without a bot, swipes stays -1 and PrintSummary leaves its line out.
  if (pointer.bot) summary.swipes = pointer.bot->Swipes();
  summary.stopSignal = StopSignal();
  summary.writeFailed = !ReportWriteErrors(o, files, engine, err);
  WarnOfUnmatchedWatches(files, err);
  return summary;
}

int RunHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
  InstallStopHandlers();
  const auto summary = PlayHeadless(o, err);
  if (!summary) return cli::kBadInput;
  PrintSummary(*summary, out);
  if (summary->stopSignal) {
    out << "stopped by " << StopSignalName(summary->stopSignal) << " at the end of frame " << summary->frames << "\n";
    // The shell's convention for a program ended by a signal: SIGINT (2) gives 130, SIGTERM (15)
    // gives 143. It is tested before writeFailed and so takes precedence.
    return 128 + summary->stopSignal;
  }
  if (summary->writeFailed) return cli::kIncomplete;
  // Reaching the cap is mentioned but is no failure: the exit code is still 0.
  if (o.untilEnd && o.duration < 0.0 && summary->outcome == Outcome::running)
    out << "stopped at the cap of " << o.maxTime << " s\n";
  return 0;
}

namespace {

/// The files of the scene list, or nothing (with the reason in `err`) when it cannot be read.
bool SceneFiles(const std::string& levelsDir, std::vector<std::string>& files, std::ostream& err) {
  SceneList list;
  std::string error;
  if (!SceneList::Read((fs::path(levelsDir) / "scenes.json").string(), list, error)) {
    err << error << "\n";
    return false;
  }
  for (const SceneEntry& e : list.Entries()) files.push_back(e.file);
  return true;
}

}  // namespace

// Named files get the loader's checks and the level checks; with none, every scene of the list
// does, and the template libraries beside them must all be in use.
int ValidateLevels(const std::vector<std::string>& filesIn, const std::string& levelsDir, std::ostream& out,
                   std::ostream& err) {
  RegisterAllClasses();
  std::vector<std::string> files = filesIn;
  // No named files means the whole scene list, and only then are the template libraries checked.
  const bool shipped = files.empty();
  if (shipped && !SceneFiles(levelsDir, files, err)) return cli::kBadInput;
  LevelLoader loader;
  loader.SetLevelsDir(levelsDir);
  std::vector<std::unique_ptr<SceneDesc>> loaded;
  int problems = 0;
  const auto report = [&](const std::vector<std::string>& lines) {
    for (const auto& e : lines) err << e << "\n";
    // Only lines passed through here count as errors. Warnings go straight to err and leave the
    // exit code alone.
    problems += static_cast<int>(lines.size());
  };
  for (const std::string& f : files) {
    std::vector<std::string> errors;
    auto scene = loader.ParseFile(f, errors);
    // A file that does not parse is counted and skipped, so one bad file does not hide the errors
    // of the next.
    if (!scene) {
      report(errors);
      continue;
    }
    const LevelFindings findings = ReviewLevel(*scene);
    for (const std::string& w : findings.warnings) err << w << "\n";
    const std::vector<std::string> framing = FramingWarnings(*scene);
    for (const std::string& w : framing) err << w << "\n";
    report(findings.errors);
    if (findings.errors.empty())
      out << f << ": ok" << (findings.warnings.empty() && framing.empty() ? "" : " (with warnings)") << "\n";
    loaded.push_back(std::move(scene));
  }
  if (shipped) {
    std::vector<const SceneDesc*> levels;
    for (const auto& s : loaded) levels.push_back(s.get());
    // Needs every scene parsed: with one missing, a template that only it uses would look unused.
    if (loaded.size() == files.size()) report(CheckTemplateLibraries((fs::path(levelsDir) / "templates").string(), levels));
  }
  if (problems) err << problems << (problems == 1 ? " error\n" : " errors\n");
  return problems ? cli::kCheckFailed : cli::kOk;
}

}  // namespace bc
