#include "app/Play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <set>

#include "GameClasses.h"
#include "app/Bot.h"
#include "app/ExitCodes.h"
#include "app/LevelChecks.h"
#include "level/GameManager.h"
#include "platform/Button.h"
#include "platform/TextLabel.h"
#include "app/PointerFeed.h"
#include "app/RunReplay.h"
#include "app/RunSummary.h"
#include "app/StartChecks.h"
#include "app/StopSignal.h"
#include "app/WriteErrors.h"
#include "board/BoardInvariants.h"
#include "board/Dot.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "render/FrameRate.h"
#include "render/FrameRenderer.h"
#include "render/GameScreen.h"
#include "render/PointerTracker.h"
#include "render/Screenshot.h"
#include "render/ShotSchedule.h"
#include "render/Window.h"
#include "shell/GameShell.h"
#include "shell/ShellMenu.h"
#include "shell/audio/AudioOut.h"
#include "render/HudLayout.h"
#include "shell/HudState.h"
#include "shell/view/HudDrawing.h"
#include "shell/view/SceneEffects.h"
#include "shell/view/TitleBackdrop.h"
#include "shell/view/ShellDrawing.h"

namespace bc {

namespace {

/// The window measures real time between drawn frames but never counts more than this for one.
constexpr double kLongestFrame = 0.1;
/// Game frames one drawn frame may run at most: after a stall the game slows down for a moment
/// instead of running ever more frames to catch up.
constexpr int kMaxGameFramesPerDraw = 6;

/// Why no window can be shown here, or empty. SDL would otherwise fall back to a window nobody
/// sees and play on for ever. An explicit SDL_VIDEODRIVER (such as "offscreen") is the user's
/// choice and is left to SDL.
std::string NoDisplay() {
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
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  err << dir << ": cannot make the folder for the screenshots" << (ec ? " (" + ec.message() + ")" : std::string())
      << "\n";
  return false;
}

/// Measures the time between drawn frames on the steady clock.
class FrameClock {
 public:
  double Next() {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

/// Everything one window run holds, so the loop reads as a list of steps.
class WindowRun {
 public:
  WindowRun(const PlayOptions& o, std::ostream& out, std::ostream& err)
      : o_(o),
        out_(out),
        err_(err),
        engine_(o.scene.seed),
        save_(OpenSave(o.saveFile, o.noSave)),
        shots_(o.shotEvery),
        overlay_(o.designOverlay) {}

  ~WindowRun() {
    StopWatching();
    if (shell_) shell_->Detach();
    engine_.RemoveObserver(&effects_);
  }

  int Run() {
    if (int code = Start(); code != 0) return code;
    while (!quit_ && !failed_ && !StopAsked() && !DurationOver()) Step();
    ShowDrawnFrame();
    if (feed_.recorder) recorder_.Finish(engine_.FrameCount());
    StopWatching();
    const bool written = ReportWriteErrors(o_.scene, files_, engine_, err_);
    WarnOfUnmatchedWatches(files_, err_);
    PrintEnd();
    if (const int signal = StopSignal()) {
      out_ << "stopped by " << StopSignalName(signal) << " at the end of frame " << engine_.FrameCount() << "\n";
      return 128 + signal;
    }
    return failed_ || !written ? cli::kIncomplete : cli::kOk;
  }

 private:
  int Start() {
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
    if (!renderer_) {
      err_ << error << "\n";
      return cli::kIncomplete;
    }
    if (o_.verbose) out_ << "barricade: drawing with " << window_->Renderer() << "\n";
    // After the window's own handlers, which would only close the window: a signal stops the
    // game at the end of its frame, as in `run`.
    InstallStopHandlers();
    FollowWindowSize();
    if (!StartOutputs(list, start)) return cli::kBadInput;
    StartShell(list);
    if (o_.title) return 0;
    shell_->Screens().PlayLevel(start);
    std::vector<std::string> errors;
    if (!engine_.LoadSceneNow(start, errors)) {
      for (const auto& e : errors) err_ << e << "\n";
      return cli::kBadInput;
    }
    return 0;
  }

  /// The save, the screens around the level, and the sound (silent without an audio device).
  void StartShell(const SceneList& list) {
    if (const std::string notice = save_.TakeNotice(); !notice.empty()) err_ << notice << "\n";
    scenes_ = list;
    shell_ = std::make_unique<GameShell>(save_, scenes_);
    shell_->Attach(engine_);
    engine_.AddObserver(&effects_);
    if (audio_.Open(err_)) {
      FollowSettings();
      audio_.StartMusic();
    }
  }

  bool LoadLevel(int index) {
    std::vector<std::string> errors;
    if (!engine_.LoadSceneNow(index, errors)) {
      for (const auto& e : errors) err_ << e << "\n";
      failed_ = true;
      return false;
    }
    lag_ = 0.0;
    return true;
  }

  /// Carries out what a choice on the shell's screens asks for.
  void Do(const ShellAction& action) {
    switch (action.kind) {
      case ShellAction::Kind::loadLevel:
        if (engine_.FrameCount() > 0 && feed_.recorder) {
          // A replay holds one game from its level's start; a restart or another level ends it.
          recorder_.Finish(engine_.FrameCount());
          feed_.recorder = nullptr;
          err_ << "barricade: the replay ends here: a new game was started from the menu\n";
        }
        if (feed_.bot) feed_.bot = std::make_unique<Bot>(o_.scene.seed);
        LoadLevel(action.level);
        break;
      case ShellAction::Kind::quit: quit_ = true; break;
      case ShellAction::Kind::settingsChanged:
        shell_->WriteSave(err_);
        FollowSettings();
        break;
      case ShellAction::Kind::resume:
      case ShellAction::Kind::none: break;
    }
  }

  /// Sound follows the settings, whether the player changed them here or another game sharing
  /// the save did (a write takes in that game's changes).
  void FollowSettings() {
    if (appliedSettings_ == shell_->GetSettings()) return;
    appliedSettings_ = shell_->GetSettings();
    audio_.Apply(*appliedSettings_);
  }

  bool InMenu() const { return !shell_->Screens().GameRuns(); }
  bool Paused() const { return shell_->Screens().Current() == Screen::pause; }

  /// The bot or the input script; a script is read for the screen the window will show and, when
  /// a level is given, checked against its board.
  bool LoadInput(const SceneDesc* level) {
    if (o_.scene.bot && !o_.inputFile.empty()) {
      err_ << "--bot and --input both want the pointer; choose one\n";
      return false;
    }
    if (o_.scene.bot) feed_.bot = std::make_unique<Bot>(o_.scene.seed);
    if (o_.inputFile.empty()) return true;
    std::vector<std::string> errors;
    const GameScreen screen = GameScreen::For(o_.width, o_.height);
    auto script = InputScript::Load(o_.inputFile, screen.width, screen.height, errors);
    if (script && level) errors = SwipesOffTheBoard(*script, o_.inputFile, *level);
    for (const auto& e : errors) err_ << e << "\n";
    if (!script || !errors.empty()) return false;
    feed_.script = std::make_unique<ScriptedInput>(std::move(*script));
    return true;
  }

  /// The replay, the trace and the reports, as `run` writes them.
  bool StartOutputs(const SceneList& list, int start) {
    const RunOptions& o = o_.scene;
    std::string error;
    if (!o.recordFile.empty()) {
      const auto header = RecordingHeader(o, list, start, {engine_.ScreenWidth(), engine_.ScreenHeight()}, err_);
      if (!header) return false;
      if (!recorder_.Open(o.recordFile, *header, error)) {
        err_ << error << "\n";
        return false;
      }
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
    watching_ = true;
    return true;
  }

  void StopWatching() {
    if (!watching_) return;
    watching_ = false;
    engine_.RemoveObserver(&counter_);
    engine_.RemoveObserver(&boardContract_);
    if (trace_) engine_.RemoveObserver(trace_.get());
  }

  /// A signal asked to stop, or a file of the run could not be written.
  bool StopAsked() { return StopSignal() != 0 || AnyWriteFailed(files_, engine_); }

  /// The game has run the frames --duration asks for (as many as `run` would).
  bool DurationOver() const {
    if (o_.duration < 0.0) return false;
    const auto frames = static_cast<long long>(std::llround(std::floor(o_.duration / o_.scene.dt + 1e-6)));
    return engine_.FrameCount() >= frames;
  }

  void Step() {
    const WindowCommands commands = window_->Poll(inputs_);
    quit_ = commands.quit;
    if (commands.togglePause) TogglePause();
    if (commands.toggleOverlay) overlay_ = !overlay_;
    FollowWindowSize();
    const double real = clock_.Next();
    if (drawn_ > 0) frameTimes_.push_back(real);
    realTime_ += real;
    if (InMenu()) TakeMenuInputs();
    RunGameFrames(std::min(real, kLongestFrame));
    shell_->Update(engine_, err_);
    FollowSettings();
    const std::vector<CueEvent> cues = shell_->TakeCues();
    audio_.PlayAll(cues);
    ShowDrawnFrame();
    const Engine& shown = Shown();
    renderer_->Draw(shown, &shown == &engine_ ? Look() : BackdropLook());
    if (!o_.shotsDir.empty() && shots_.Due(engine_.Now())) TakeShot();
    if (!o_.shotsDir.empty()) TakeScreenShot();
    // Shown at the next step, after its game frames: the frame's pixels are filled meanwhile.
    window_->Flush();
    drawnUnshown_ = true;
    ++drawn_;
  }

  /// The engine drawn: the game's, or on the title's screens the turning backdrop (made when the
  /// title first shows, which may be from the pause menu of a level started from the command line).
  const Engine& Shown() {
    if (!shell_->Screens().OverTitle()) return engine_;
    if (!backdrop_) backdrop_ = std::make_unique<TitleBackdrop>(scenes_, shell_->GetProgress().ContinueIndex(), o_.scene.seed);
    backdrop_->Turn(realTime_, engine_.ScreenWidth(), engine_.ScreenHeight());
    return backdrop_->Scene();
  }

  /// The title's screens over the backdrop: its scene, the menu, and nothing of a level that may
  /// stand still behind them (no HUD, no effects, no canvas of its own).
  FrameLook BackdropLook() {
    FrameLook look;
    look.width = window_->DrawableWidth();
    look.height = window_->DrawableHeight();
    look.renderScale = o_.renderScale;
    look.drawCanvas = false;
    look.overUi = [this] { DrawShellMenu(MenuFor(shell_->Screens(), window_->Size()), window_->Size()); };
    return look;
  }

  void ShowDrawnFrame() {
    if (!drawnUnshown_) return;
    window_->Swap();
    drawnUnshown_ = false;
  }

  /// As many fixed-length game frames as the real time asks for. A paused game runs none: time,
  /// routines, the board and the horde stand still, and the pointer is only followed.
  void RunGameFrames(double real) {
    const double step = o_.scene.dt;
    if (InMenu()) {
      lag_ = 0.0;
      while (!inputs_.empty()) TakeInput();
      return;
    }
    lag_ += real;
    int frames = 0;
    while (lag_ >= step - 1e-9 && frames < kMaxGameFramesPerDraw && !DurationOver() && !InMenu() &&
           !StopAsked()) {
      // At 2x speed each step of real time runs two game frames of the same length: the game
      // is the one it is at 1x, only sooner.
      for (int k = shell_->GameFramesPerStep(); k > 0 && !DurationOver() && !InMenu() && !StopAsked(); --k) {
        TakeInputsForOneFrame();
        feed_.BeforeFrame(engine_, step, pointer_.State(engine_.ScreenWidth(), engine_.ScreenHeight()));
        engine_.Frame(step);
      }
      lag_ -= step;
      ++frames;
    }
    if (frames == kMaxGameFramesPerDraw) lag_ = std::min(lag_, step);
  }

  /// The queued inputs of one game frame (PointerTracker::OneFrameShare).
  void TakeInputsForOneFrame() {
    for (std::size_t n = pointer_.OneFrameShare(inputs_); n > 0; --n) TakeInput();
  }

  /// Gives the next queued input to the pointer, unless it belongs to the pause button: a press
  /// there and its release are the window's, never the game's.
  void TakeInput() {
    const PointerTracker::Input in = inputs_.front();
    inputs_.pop_front();
    using Kind = PointerTracker::Input::Kind;
    const bool press = (in.kind == Kind::mouseButton && in.down && in.button == PointerTracker::MouseButton::primary) ||
                       (in.kind == Kind::fingerDown && !pointer_.State(1, 1).primary);
    const bool release = (in.kind == Kind::mouseButton && !in.down && in.button == PointerTracker::MouseButton::primary) ||
                         in.kind == Kind::fingerUp;
    const Vec2 at = in.kind == Kind::mouseButton ? in.point : in.point * window_->Size();
    if (press && LockedNextAt(at)) {
      lockedPressed_ = true;  // its release and the moves between go nowhere either
      return;
    }
    if (lockedPressed_) {
      if (release) lockedPressed_ = false;
      if (release || in.kind == Kind::mouseMove || in.kind == Kind::fingerMove) return;
    }
    if (press && PauseButton().Contains(at)) {
      pauseFinger_ = in.kind == Kind::fingerDown ? std::optional<std::int64_t>(in.finger) : std::nullopt;
      pausePressed_ = true;
      return;
    }
    if (pausePressed_ && release && (in.kind == Kind::mouseButton || pauseFinger_ == in.finger)) {
      pausePressed_ = false;
      if (PauseButton().Contains(at)) TogglePause();
      return;
    }
    if (pausePressed_ && (in.kind == Kind::mouseMove || (in.kind == Kind::fingerMove && pauseFinger_ == in.finger)))
      return;
    pointer_.Apply(in);
  }

  /// A press at this window point would land on the level's NEXT button while the next level is
  /// still locked: it does nothing, and the game never sees it.
  bool LockedNextAt(Vec2 at) const {
    const Button* locked = shell_->LockedNextButton(engine_);
    if (!locked) return false;
    const Vec2 window = window_->Size();
    const Vec2 game(at.x / window.x * static_cast<float>(engine_.ScreenWidth()),
                    (1.0f - at.y / window.y) * static_cast<float>(engine_.ScreenHeight()));
    return Button::FindAt(engine_, game) == locked;
  }

  /// Clicks on the shell's menus: a press and its release on the same button choose it. The pause
  /// button still works from the pause menu.
  void TakeMenuInputs() {
    using Kind = PointerTracker::Input::Kind;
    while (!inputs_.empty() && InMenu()) {
      const PointerTracker::Input in = inputs_.front();
      inputs_.pop_front();
      const bool primary = in.kind != Kind::mouseButton || in.button == PointerTracker::MouseButton::primary;
      const bool press = primary && ((in.kind == Kind::mouseButton && in.down) || in.kind == Kind::fingerDown);
      const bool release = primary && ((in.kind == Kind::mouseButton && !in.down) || in.kind == Kind::fingerUp);
      if (!press && !release) continue;
      const Vec2 at = in.kind == Kind::mouseButton ? in.point : in.point * window_->Size();
      const Menu menu = MenuFor(shell_->Screens(), window_->Size());
      if (press) {
        menuPress_ = MenuHit(menu, at);
        pauseButtonPress_ = ShownPauseButton().Contains(at);
        continue;
      }
      const std::optional<MenuChoice> hit = MenuHit(menu, at);
      if (menuPress_ && hit == menuPress_) Do(ApplyMenuChoice(shell_->Screens(), *hit));
      else if (pauseButtonPress_ && ShownPauseButton().Contains(at)) TogglePause();
      menuPress_.reset();
      pauseButtonPress_ = false;
    }
    // The player's pointer starts over when the game comes back, with no button held.
    pointer_ = PointerTracker();
    pointer_.SetWindowSize(window_->Size());
  }

  /// The pause button shows while a level is played, ended or paused; not in the other menus.
  ScreenBox ShownPauseButton() const {
    const Screen s = shell_->Screens().Current();
    const bool shown = shell_->Screens().CurrentLevel() >= 0 &&
                       (s == Screen::playing || s == Screen::levelEnd || s == Screen::pause);
    return shown ? PauseButton() : ScreenBox{};
  }

  /// The level's own win or lose screen is up.
  bool EndScreenUp() const {
    const GameManager* gm = GameManager::In(engine_);
    if (!gm || shell_->Screens().Current() != Screen::levelEnd) return false;
    const SceneObject* win = gm->Win_UI.Get();
    const SceneObject* lose = gm->Lose_UI.Get();
    return (win && win->ActiveInHierarchy()) || (lose && lose->ActiveInHierarchy());
  }

  /// How this frame is drawn: the scene with a blast's shake, the countdown's and badges' labels,
  /// and the shell's screens and marks around the game's own UI.
  FrameLook Look() {
    FrameLook look;
    look.paused = Paused();
    look.designOverlay = overlay_;
    look.width = window_->DrawableWidth();
    look.height = window_->DrawableHeight();
    look.pauseButton = ShownPauseButton();
    look.pickedUp = HeldPiece();
    look.renderScale = o_.renderScale;
    const double now = engine_.Now();
    look.cameraShake = shell_->GetMotion().Shake(now);
    look.nudges = effects_.Nudges(now);
    look.sceneExtras = [this](ShapeCollector& shapes) { effects_.AddTo(shapes, engine_); };
    look.restyleLabel = [this, now](const TextLabel& label, std::string& text, float& scale) {
      const GameManager* gm = GameManager::In(engine_);
      const SceneObject* countdown = gm ? gm->Countdown.Get() : nullptr;
      if (countdown && gm->CountdownStart && countdown->GetComponent<TextLabel>() == &label)
        text = CountdownText(gm->CountdownTimer);
      scale = shell_->GetMotion().LabelScale(label, now);
    };
    const bool endUp = EndScreenUp();
    if (endUp && !endShown_) endShown_ = realTime_;
    if (!endUp) endShown_.reset();
    const HudState hud = HudState::Read(engine_);
    if (hud.shown) look.hiddenUi = HudState::ReplacedObjects(engine_);
    if (const Button* locked = shell_->LockedNextButton(engine_)) look.lockedUi.push_back(locked->Object());
    look.underCanvas = [this, endUp, hud] {
      DrawHud(hud, HudLayout::For(window_->Size().x, window_->Size().y));
      if (endUp) DrawDimBackdrop(0.55f);
      const auto& hint = shell_->GetHint().Current();
      if (hint && shell_->Screens().Current() == Screen::playing) DrawHintPulse(engine_, *hint, window_->Size(), realTime_);
    };
    look.overUi = [this, endUp] {
      const Vec2 size = window_->Size();
      if (endUp && shell_->Screens().EndInfo()) DrawEndScreenExtras(*shell_->Screens().EndInfo(), size, realTime_ - *endShown_);
      const Menu menu = MenuFor(shell_->Screens(), size);
      if (!menu.items.empty()) DrawShellMenu(menu, size);
      if (shell_->GetSettings().overlayKeyHint && !overlay_ && !InMenu()) DrawKeyHint("F1: designer overlay", size);
    };
    return look;
  }

  /// What the pause button, Esc and P do: open the pause menu, or leave it.
  void TogglePause() { Do(shell_->Screens().PauseKey()); }

  /// The piece under a held press while the board takes input, else nullptr: a press on a
  /// closed board shows nothing picked up, and a piece is put down as its swipe starts the swap.
  const SceneObject* HeldPiece() const {
    const SceneObject* held = engine_.PressedObject();
    const Dot* dot = held ? held->GetComponent<Dot>() : nullptr;
    return dot && dot->InputGateOpen() ? held : nullptr;
  }

  /// The pause button: in the top right corner of the HUD bar, where no board cell lies.
  ScreenBox PauseButton() const { return HudLayout::For(window_->Size().x, window_->Size().y).pause; }

  void FollowWindowSize() {
    const GameScreen screen = GameScreen::For(window_->DrawableWidth(), window_->DrawableHeight());
    engine_.SetScreenSize(screen.width, screen.height);
    pointer_.SetWindowSize(window_->Size());
  }

  /// One shot of each of the shell's screens the first time it shows ("title.png", "pause.png",
  /// "levelEnd.png" once its stars are in, ...), a few frames in so that it is drawn whole.
  void TakeScreenShot() {
    const Screen s = shell_->Screens().Current();
    if (s != lastScreen_) {
      lastScreen_ = s;
      framesOnScreen_ = 0;
    }
    ++framesOnScreen_;
    const bool ready = s == Screen::levelEnd ? endShown_ && realTime_ - *endShown_ > 1.5
                                             : s != Screen::playing && framesOnScreen_ >= 3;
    const std::string name = ScreenName(s);
    if (!ready || !screensShot_.insert(name).second) return;
    std::string error;
    const auto path = (std::filesystem::path(o_.shotsDir) / (name + ".png")).string();
    if (!Screenshot::WritePng(path, window_->DrawableWidth(), window_->DrawableHeight(), error)) {
      err_ << error << "\n";
      failed_ = true;
    }
  }

  void TakeShot() {
    char name[32];
    std::snprintf(name, sizeof name, "shot_%03d.png", shots_.Count());
    std::string error;
    const auto path = (std::filesystem::path(o_.shotsDir) / name).string();
    if (!Screenshot::WritePng(path, window_->DrawableWidth(), window_->DrawableHeight(), error)) {
      err_ << error << "\n";
      failed_ = true;
    }
    shots_.Taken(engine_.Now());
  }

  /// The run's figures and summary, for `--verbose`: a player who quits sees nothing printed.
  void PrintEnd() {
    if (!o_.verbose) return;
    out_ << "played " << engine_.Now() << " s of game time in " << engine_.FrameCount() << " frames";
    if (!o_.shotsDir.empty()) out_ << ", " << shots_.Count() << " screenshots in " << o_.shotsDir;
    if (feed_.bot) out_ << ", the bot swiped " << feed_.bot->Swipes() << " times";
    out_ << "\n";
    const FrameRate rate = FrameRate::Of(frameTimes_);
    out_ << std::fixed << std::setprecision(1) << "drawn: " << drawn_ << " frames, " << rate.median
         << " fps median, " << rate.low1 << " fps 1 % low\n";
    out_.unsetf(std::ios::floatfield);
    out_ << std::setprecision(6);
    RunSummary summary = Summarize(engine_, counter_);
    if (feed_.bot) summary.swipes = feed_.bot->Swipes();
    PrintSummary(summary, out_);
  }

  const PlayOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  Engine engine_;
  SaveFile save_;
  SceneList scenes_;
  std::unique_ptr<GameShell> shell_;
  AudioOut audio_;
  std::optional<Settings> appliedSettings_;  ///< what the sound was last set to
  std::unique_ptr<TitleBackdrop> backdrop_;
  SceneEffects effects_;
  std::optional<MenuChoice> menuPress_;
  bool pauseButtonPress_ = false;
  double realTime_ = 0.0;             // seconds of real time the window has run
  std::optional<double> endShown_;    // real time the level's end screen came up
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameRenderer> renderer_;
  PointerFeed feed_;
  ReplayWriter recorder_;
  std::ofstream traceFile_;
  std::unique_ptr<Trace> trace_;
  RunFiles files_;
  RunCounter counter_;
  BoardInvariants boardContract_{/*stopOnBreak=*/true};  // checked in debug builds
  bool watching_ = false;
  std::deque<PointerTracker::Input> inputs_;
  PointerTracker pointer_;
  bool pausePressed_ = false;
  bool lockedPressed_ = false;
  std::optional<std::int64_t> pauseFinger_;
  ShotSchedule shots_;
  Screen lastScreen_ = Screen::playing;
  int framesOnScreen_ = 0;
  std::set<std::string> screensShot_;
  FrameClock clock_;
  double lag_ = 0.0;
  std::vector<double> frameTimes_;
  long long drawn_ = 0;
  bool drawnUnshown_ = false;  ///< a frame drawn and flushed, to be swapped to the screen
  bool overlay_ = false;
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace

int PlayInWindow(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.shotsDir.empty() && !(options.shotEvery > 0.0)) {
    err << "--shot-every must be above 0 seconds\n";
    return cli::kBadInput;
  }
  // The engine's objects go before the window's context does: the run object is freed first.
  auto run = std::make_unique<WindowRun>(options, out, err);
  return run->Run();
}

}  // namespace bc
