// The window run from its start to its end: the level, the shell, the input, the outputs.
#include "app/WindowRun.h"

#include <cstdlib>
#include <filesystem>
#include <iomanip>

namespace bc {

namespace {
/// Why no window can be shown here, or empty. SDL would otherwise fall back to a window nobody
/// sees and play on for ever. An explicit SDL_VIDEODRIVER (such as "offscreen") is the user's
/// choice and is left to SDL.
std::string NoDisplay() {
  // A variable that is set but empty counts as not set.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
  return "barricade play: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set). To play headless use "
         "`barricade run` (for example `barricade run --level 0 --bot --until-end`); to watch the window on a "
         "virtual screen use `xvfb-run -a barricade play ...`.";
}

/// The screenshot folder, made when missing; false (with the reason in `err`) when it cannot be.
bool MakeShotsFolder(const std::string& dir, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Creating a folder that already exists is no error, so success is judged by the folder being
  // there rather than by the call's result.
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  err << dir << ": cannot make the folder for the screenshots" << (ec ? " (" + ec.message() + ")" : std::string())
      << "\n";
  return false;
}

}  // namespace

WindowRun::WindowRun(const PlayOptions& o, std::ostream& out, std::ostream& err)
    : o_(o),
      out_(out),
      err_(err),
      engine_(o.scene.seed),
      save_(OpenSave(o.saveFile, o.noSave)),
      shots_(o.shotEvery),
      overlay_(o.designOverlay) {}

// The engine is declared before the shell, the effects and the trace and outlives them, so they
// are detached here while they still exist. The shell is missing when the start failed early.
WindowRun::~WindowRun() {
  StopWatching();
  if (shell_) shell_->Detach();
  engine_.RemoveObserver(&effects_);
}

// A start that fails returns its code and the loop is never entered. Otherwise the stop conditions
// are tested between steps, so a step that has begun is completed. Both callbacks hold this
// object, which must live until the loop has finished.
int WindowRun::Run() {
  if (int code = Start(); code != 0) return code;
  return RunMainLoop(
      [this] {
        if (quit_ || failed_ || StopAsked() || DurationOver()) return false;
        Step();
        return true;
      },
      [this] { return Finish(); });
}

int WindowRun::Finish() {
  // The last frame was drawn but waits for a next step that will not come, so it is shown now.
  ShowDrawnFrame();
  if (feed_.recorder) recorder_.Finish(engine_.FrameCount());
  StopWatching();
  const bool written = ReportWriteErrors(o_.scene, files_, engine_, err_);
  WarnOfUnmatchedWatches(files_, err_);
  PrintEnd();
  if (const int signal = StopSignal()) {
    out_ << "stopped by " << StopSignalName(signal) << " at the end of frame " << engine_.FrameCount() << "\n";
    // The shell convention for a process ended by a signal: SIGINT, number 2, gives 130. It takes
    // precedence over the code for a failed write.
    return 128 + signal;
  }
  return failed_ || !written ? cli::kIncomplete : cli::kOk;
}

// Returns 0 when the loop may begin. Refused options and files give kBadInput; a missing display,
// window or renderer gives kIncomplete. The steps build on one another, so their order matters.
int WindowRun::Start() {
  RegisterAllClasses();
  if (!(o_.scene.dt > 0.0 && o_.scene.dt <= 1.0)) {
    err_ << "--dt must be above 0 and at most 1 second\n";
    return cli::kBadInput;
  }
  if (auto bad = Trace::CheckWatches(o_.scene.watches); !bad.empty()) {
    for (const auto& b : bad) err_ << "--watch " << b << "\n";
    return cli::kBadInput;
  }
  SceneList list;
  int start = 0;
  if (!BuildSceneList(o_.scene, list, start, err_)) return cli::kBadInput;
  if (!CanWriteRunFiles(o_.scene, err_)) return cli::kBadInput;
  InstallServices(engine_);
  if (!o_.scene.skipChecks) CheckEveryLoad(engine_, err_);
  engine_.GetLog().SetEcho(true);
  engine_.Loader().SetLevelsDir(o_.scene.levelsDir);
  // The overrides go to the loader before the first level is read, so the checks below see the
  // level with them in place.
  if (!UseOverrides()) return cli::kBadInput;
  engine_.SetSceneList(list);
  // Everything the level and the options can refuse is refused before a window or a sound opens.
  const SceneDesc* level = o_.title ? nullptr : ReadFirstLevel(engine_, list, start, err_);
  if (!o_.title && (!level || !CheckWatchTargets(o_.scene.watches, *level, err_))) return cli::kBadInput;
  if (!LoadInput(level)) return cli::kBadInput;
  if (!o_.shotsDir.empty() && !MakeShotsFolder(o_.shotsDir, err_)) return cli::kBadInput;
  if (const std::string why = NoDisplay(); !why.empty()) {
    err_ << why << "\n";
    return cli::kIncomplete;
  }
  std::string error;
  window_ = Window::Open({o_.width, o_.height, "Barricade", true}, error);
  if (window_) renderer_ = FrameRenderer::Create(*window_, error);
  // One test covers both failures, since without a window no renderer is created.
  if (!renderer_) {
    err_ << error << "\n";
    return cli::kIncomplete;
  }
  if (o_.verbose) out_ << "barricade: drawing with " << window_->Renderer() << "\n";
  // After the window's own handlers, which would only close the window: a signal stops the
  // game at the end of its frame, as in `run`.
  InstallStopHandlers();
  // Must come before the outputs, because the recording's header takes the engine's screen size.
  FollowWindowSize();
  // The trace and the counter are attached here, before the first scene loads, so they are in
  // place from its start.
  if (!StartOutputs(list, start)) return cli::kBadInput;
  StartShell(list);
  if (o_.title) return 0;
  shell_->Screens().PlayLevel(start);
  std::vector<std::string> errors;
  if (!engine_.LoadSceneNow(start, errors)) {
    for (const auto& e : errors) err_ << e << "\n";
    return cli::kBadInput;
  }
  if (o_.reload) levelFiles_.Watch(FileWatch::FilesOf(*level));
  return 0;
}

bool WindowRun::UseOverrides() {
  std::vector<FieldOverride> overrides;
  // Nothing reaches the loader unless the whole set parses.
  if (!ParseOverrides(o_.scene.overrides, overrides, err_)) return false;
  engine_.Loader().SetOverrides(std::move(overrides));
  return true;
}

void WindowRun::PlayRecording(Replay replay) {
  // The screen size is read before the replay is moved into the player.
  engine_.SetScreenSize(replay.screen.width, replay.screen.height);
  feed_.replay = std::make_unique<ReplayPlayer>(std::move(replay));
}

void WindowRun::StartShell(const SceneList& list) {
  if (const std::string notice = save_.TakeNotice(); !notice.empty()) err_ << notice << "\n";
  // The shell is given the member list, because the one passed in is a local of Start.
  scenes_ = list;
  shell_ = std::make_unique<GameShell>(save_, scenes_);
  shell_->Attach(engine_);
  engine_.AddObserver(&effects_);
  // Without a sound device the run goes on. With one, the saved settings are applied before the
  // music starts.
  if (audio_.Open(err_)) {
    FollowSettings();
    audio_.StartMusic();
  }
}

// A failure sets failed_, which ends the main loop before its next step and makes the exit code
// kIncomplete unless a signal decides it.
bool WindowRun::LoadLevel(int index) {
  std::vector<std::string> errors;
  if (!engine_.LoadSceneNow(index, errors)) {
    for (const auto& e : errors) err_ << e << "\n";
    failed_ = true;
    return false;
  }
  // Real time still owed to the old scene is dropped, so the new one does not begin by catching
  // up.
  lag_ = 0.0;
  return true;
}

void WindowRun::Do(const ShellAction& action) {
  switch (action.kind) {
    case ShellAction::Kind::loadLevel:
      // Before the first game frame there is nothing recorded to end, so a load at that point
      // keeps the recorder.
      if (engine_.FrameCount() > 0 && feed_.recorder) {
        // A replay holds one game from its level's start; a restart or another level ends it.
        recorder_.Finish(engine_.FrameCount());
        feed_.recorder = nullptr;
        err_ << "barricade: the replay ends here: a new game was started from the menu\n";
      }
      // A new bot with the same seed, so it starts over together with the level.
      if (feed_.bot) feed_.bot = std::make_unique<Bot>(o_.scene.seed);
      if (LoadLevel(action.level)) WatchLevel(action.level);
      break;
    case ShellAction::Kind::quit: quit_ = true; break;
    case ShellAction::Kind::settingsChanged:
      // Saving comes first because the write can bring in settings changed by another game on the
      // same save; the sound then follows the merged result.
      shell_->WriteSave(err_);
      FollowSettings();
      break;
    case ShellAction::Kind::resume:
    case ShellAction::Kind::none: break;
  }
}

void WindowRun::FollowSettings() {
  // Nothing has been applied at first, so the first call always goes through; after that the
  // frame-by-frame calls cost one comparison.
  if (appliedSettings_ == shell_->GetSettings()) return;
  appliedSettings_ = shell_->GetSettings();
  audio_.Apply(*appliedSettings_);
}

bool WindowRun::LoadInput(const SceneDesc* level) {
  if (o_.scene.bot && !o_.inputFile.empty()) {
    err_ << "--bot and --input both want the pointer; choose one\n";
    return false;
  }
  if (o_.scene.bot) feed_.bot = std::make_unique<Bot>(o_.scene.seed);
  if (o_.inputFile.empty()) return true;
  std::vector<std::string> errors;
  // No window is open yet, so the script's screen is worked out from the requested size.
  const GameScreen screen = GameScreen::For(o_.width, o_.height);
  auto script = InputScript::Load(o_.inputFile, screen.width, screen.height, errors);
  // The board check replaces the list of errors, which are then printed together; a script that
  // reads well but swipes off the board is refused too.
  if (script && level) errors = SwipesOffTheBoard(*script, o_.inputFile, *level);
  for (const auto& e : errors) err_ << e << "\n";
  if (!script || !errors.empty()) return false;
  feed_.script = std::make_unique<ScriptedInput>(std::move(*script));
  return true;
}

bool WindowRun::StartOutputs(const SceneList& list, int start) {
  const RunOptions& o = o_.scene;
  std::string error;
  if (!o.recordFile.empty()) {
    const auto header = RecordingHeader(o, list, start, {engine_.ScreenWidth(), engine_.ScreenHeight()}, err_);
    if (!header) return false;
    if (!recorder_.Open(o.recordFile, *header, error)) {
      err_ << error << "\n";
      return false;
    }
    // A set pointer here means recording is still going on. It is cleared when a new game ends the
    // replay, while files_ keeps its own pointer so that write errors are still found.
    feed_.recorder = &recorder_;
    files_.replay = &recorder_;
  }
  if (!o.eventsFile.empty() && !Services::Of(engine_).WriteTo(o.eventsFile)) {
    err_ << o.eventsFile << ": cannot write the reports\n";
    return false;
  }
  if (!o.traceFile.empty()) {
    traceFile_.open(o.traceFile);
    if (!traceFile_) {
      err_ << o.traceFile << ": cannot write the trace\n";
      return false;
    }
    trace_ = std::make_unique<Trace>(traceFile_, o.watches);
    engine_.AddObserver(trace_.get());
    files_.trace = trace_.get();
    files_.traceFile = &traceFile_;
  }
  engine_.AddObserver(&counter_);
  if (BC_CONTRACTS_ON) engine_.AddObserver(&boardContract_);
  // Set last, after the observers are on. No failure can return once the first of them is
  // attached, so the flag tells truly whether there is something to remove.
  watching_ = true;
  return true;
}

void WindowRun::StopWatching() {
  // Both Finish and the destructor call this; the flag makes the second call do nothing.
  if (!watching_) return;
  watching_ = false;
  engine_.RemoveObserver(&counter_);
  engine_.RemoveObserver(&boardContract_);
  if (trace_) engine_.RemoveObserver(trace_.get());
}

bool WindowRun::DurationOver() const {
  if (o_.duration < 0.0) return false;
  // Counts whole frames, with a small allowance for rounding: 0.3 / 0.1 comes out just below 3 in
  // doubles and would otherwise give 2 frames. A duration of 0 is over before the first frame.
  const auto frames = static_cast<long long>(std::llround(std::floor(o_.duration / o_.scene.dt + 1e-6)));
  return engine_.FrameCount() >= frames;
}

void WindowRun::PrintEnd() {
  if (!o_.verbose) return;
  out_ << "played " << engine_.Now() << " s of game time in " << engine_.FrameCount() << " frames";
  if (!o_.shotsDir.empty()) out_ << ", " << shots_.Count() << " screenshots in " << o_.shotsDir;
  if (feed_.bot) out_ << ", the bot swiped " << feed_.bot->Swipes() << " times";
  out_ << "\n";
  const FrameRate rate = FrameRate::Of(frameTimes_);
  out_ << std::fixed << std::setprecision(1) << "drawn: " << drawn_ << " frames, " << rate.median
       << " fps median, " << rate.low1 << " fps 1 % low\n";
  // Puts the stream back to its default number format, so the one-decimal style of the frame rates
  // does not carry over into the summary.
  out_.unsetf(std::ios::floatfield);
  out_ << std::setprecision(6);
  RunSummary summary = Summarize(engine_, counter_);
  if (feed_.bot) summary.swipes = feed_.bot->Swipes();
  PrintSummary(summary, out_);
}

}  // namespace bc
