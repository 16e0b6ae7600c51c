#include "app/Play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>

#include "GameClasses.h"
#include "app/PointerFeed.h"
#include "app/RunReplay.h"
#include "app/RunSummary.h"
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

namespace bc {

namespace {

/// The window measures real time between drawn frames but never counts more than this for one.
constexpr double kLongestFrame = 0.1;
/// Game frames one drawn frame may run at most: after a stall the game slows down for a moment
/// instead of running ever more frames to catch up.
constexpr int kMaxGameFramesPerDraw = 6;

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
      : o_(o), out_(out), err_(err), engine_(o.scene.seed), shots_(o.shotEvery), overlay_(o.designOverlay) {}

  ~WindowRun() { StopWatching(); }

  int Run() {
    if (int code = Start(); code != 0) return code;
    while (!quit_ && !failed_ && !DurationOver()) Step();
    if (recorder_.Good() && !o_.scene.recordFile.empty()) recorder_.Finish(engine_.FrameCount());
    StopWatching();
    PrintEnd();
    return failed_ ? 1 : 0;
  }

 private:
  int Start() {
    RegisterAllClasses();
    if (!(o_.scene.dt > 0.0 && o_.scene.dt <= 1.0)) {
      err_ << "--dt must be above 0 and at most 1 second\n";
      return 2;
    }
    if (auto bad = Trace::CheckWatches(o_.scene.watches); !bad.empty()) {
      for (const auto& b : bad) err_ << "--watch " << b << "\n";
      return 2;
    }
    SceneList list;
    int start = 0;
    if (!BuildSceneList(o_.scene, list, start, err_)) return 2;
    if (!o_.shotsDir.empty()) std::filesystem::create_directories(o_.shotsDir);
    std::string error;
    window_ = Window::Open({o_.width, o_.height, "Barricade", true}, error);
    if (window_) renderer_ = FrameRenderer::Create(*window_, error);
    if (!renderer_) {
      err_ << error << "\n";
      return 1;
    }
    out_ << "barricade: drawing with " << window_->Renderer() << "\n";
    InstallServices(engine_);
    engine_.GetLog().SetEcho(true);
    engine_.SetSceneList(list);
    FollowWindowSize();
    if (!LoadInput() || !StartOutputs(list, start)) return 2;
    std::vector<std::string> errors;
    if (!engine_.LoadSceneNow(start, errors)) {
      for (const auto& e : errors) err_ << e << "\n";
      return 1;
    }
    return 0;
  }

  bool LoadInput() {
    if (o_.scene.bot && !o_.inputFile.empty()) {
      err_ << "--bot and --input both want the pointer; choose one\n";
      return false;
    }
    if (o_.scene.bot) feed_.bot = std::make_unique<Bot>(o_.scene.seed);
    if (o_.inputFile.empty()) return true;
    std::vector<std::string> errors;
    auto script = InputScript::Load(o_.inputFile, engine_.ScreenWidth(), engine_.ScreenHeight(), errors);
    for (const auto& e : errors) err_ << e << "\n";
    if (!script) return false;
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
    }
    engine_.AddObserver(&counter_);
    watching_ = true;
    return true;
  }

  void StopWatching() {
    if (!watching_) return;
    watching_ = false;
    engine_.RemoveObserver(&counter_);
    if (trace_) engine_.RemoveObserver(trace_.get());
  }

  /// The game has run the frames --duration asks for (as many as `run` would).
  bool DurationOver() const {
    if (o_.duration < 0.0) return false;
    const auto frames = static_cast<long long>(std::llround(std::floor(o_.duration / o_.scene.dt + 1e-6)));
    return engine_.FrameCount() >= frames;
  }

  void Step() {
    const WindowCommands commands = window_->Poll(inputs_);
    quit_ = commands.quit;
    if (commands.togglePause) paused_ = !paused_;
    if (commands.toggleOverlay) overlay_ = !overlay_;
    FollowWindowSize();
    const double real = clock_.Next();
    if (drawn_ > 0) frameTimes_.push_back(real);
    RunGameFrames(std::min(real, kLongestFrame));
    renderer_->Draw(engine_, {paused_, overlay_, window_->DrawableWidth(), window_->DrawableHeight(), PauseButton()});
    if (!o_.shotsDir.empty() && shots_.Due(engine_.Now())) TakeShot();
    window_->Swap();
    ++drawn_;
  }

  /// As many fixed-length game frames as the real time asks for. A paused game runs none: time,
  /// routines, the board and the horde stand still, and the pointer is only followed.
  void RunGameFrames(double real) {
    const double step = o_.scene.dt;
    if (paused_) {
      lag_ = 0.0;
      while (!inputs_.empty()) TakeInput();
      return;
    }
    lag_ += real;
    int frames = 0;
    while (lag_ >= step - 1e-9 && frames < kMaxGameFramesPerDraw && !DurationOver() && !paused_) {
      TakeInputsForOneFrame();
      feed_.BeforeFrame(engine_, step, pointer_.State(engine_.ScreenWidth(), engine_.ScreenHeight()));
      engine_.Frame(step);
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
    if (press && PauseButton().Contains(at)) {
      pauseFinger_ = in.kind == Kind::fingerDown ? std::optional<std::int64_t>(in.finger) : std::nullopt;
      pausePressed_ = true;
      return;
    }
    if (pausePressed_ && release && (in.kind == Kind::mouseButton || pauseFinger_ == in.finger)) {
      pausePressed_ = false;
      if (PauseButton().Contains(at)) paused_ = !paused_;
      return;
    }
    if (pausePressed_ && (in.kind == Kind::mouseMove || (in.kind == Kind::fingerMove && pauseFinger_ == in.finger)))
      return;
    pointer_.Apply(in);
  }

  /// The pause button: in the bottom right corner, a little larger than a fingertip.
  ScreenBox PauseButton() const {
    const Vec2 size = window_->Size();
    const float side = std::max(32.0f, std::min(size.x, size.y) * 0.1f);
    const float margin = side * 0.25f;
    return {Vec2(size.x - side - margin, size.y - side - margin), Vec2(side)};
  }

  void FollowWindowSize() {
    const GameScreen screen = GameScreen::For(window_->DrawableWidth(), window_->DrawableHeight());
    engine_.SetScreenSize(screen.width, screen.height);
    pointer_.SetWindowSize(window_->Size());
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

  void PrintEnd() {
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
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameRenderer> renderer_;
  PointerFeed feed_;
  ReplayWriter recorder_;
  std::ofstream traceFile_;
  std::unique_ptr<Trace> trace_;
  RunCounter counter_;
  bool watching_ = false;
  std::deque<PointerTracker::Input> inputs_;
  PointerTracker pointer_;
  bool pausePressed_ = false;
  std::optional<std::int64_t> pauseFinger_;
  ShotSchedule shots_;
  FrameClock clock_;
  double lag_ = 0.0;
  std::vector<double> frameTimes_;
  long long drawn_ = 0;
  bool paused_ = false;
  bool overlay_ = false;
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace

int PlayInWindow(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.shotsDir.empty() && !(options.shotEvery > 0.0)) {
    err << "--shot-every must be above 0 seconds\n";
    return 2;
  }
  // The engine's objects go before the window's context does: the run object is freed first.
  auto run = std::make_unique<WindowRun>(options, out, err);
  return run->Run();
}

}  // namespace bc
