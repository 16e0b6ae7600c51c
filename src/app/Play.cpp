#include "app/Play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GameClasses.h"
#include "app/Bot.h"
#include "app/ExitCodes.h"
#include "app/LevelChecks.h"
#include "platform/Engine.h"
#include "platform/ScriptedInput.h"
#include "render/FrameRenderer.h"
#include "render/PointerTracker.h"
#include "render/Screenshot.h"
#include "render/ShotSchedule.h"
#include "render/UiPressFilter.h"
#include "render/Window.h"

namespace bc {

namespace {

/// The window measures frame time but never lets one frame be longer than this.
constexpr double kLongestFrame = 0.1;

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

/// Measures the time between frames on the steady clock.
class FrameClock {
 public:
  double Next() {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(dt, 1e-4, kLongestFrame);
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

/// Everything one window run holds, so the loop reads as a list of steps.
class WindowRun {
 public:
  WindowRun(const PlayOptions& o, std::ostream& out, std::ostream& err)
      : o_(o), out_(out), err_(err), engine_(o.scene.seed), shots_(o.shotEvery), overlay_(o.designOverlay) {}

  int Run() {
    if (int code = Start(); code != 0) return code;
    while (!Over()) Step();
    out_ << "played " << engine_.Now() << " s of game time in " << engine_.FrameCount() << " frames";
    if (!o_.shotsDir.empty()) out_ << ", " << shots_.Count() << " screenshots in " << o_.shotsDir;
    if (bot_) out_ << ", the bot swiped " << bot_->Swipes() << " times";
    out_ << "\n";
    return failed_ ? cli::kIncomplete : cli::kOk;
  }

 private:
  int Start() {
    RegisterAllClasses();
    SceneList list;
    int start = 0;
    if (!BuildSceneList(o_.scene, list, start, err_)) return cli::kBadInput;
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
    out_ << "barricade: drawing with " << window_->Renderer() << "\n";
    InstallServices(engine_);
    if (!o_.scene.skipChecks) CheckEveryLoad(engine_, err_);
    engine_.GetLog().SetEcho(true);
    engine_.SetSceneList(list);
    FollowWindowSize();
    if (!LoadInput()) return cli::kBadInput;
    std::vector<std::string> errors;
    if (!engine_.LoadSceneNow(start, errors)) {
      for (const auto& e : errors) err_ << e << "\n";
      return cli::kBadInput;
    }
    return 0;
  }

  bool LoadInput() {
    if (o_.scene.bot && !o_.inputFile.empty()) {
      err_ << "--bot and --input both want the pointer; choose one\n";
      return false;
    }
    if (o_.scene.bot) bot_ = std::make_unique<Bot>(o_.scene.seed);
    if (o_.inputFile.empty()) return true;
    std::vector<std::string> errors;
    auto script = InputScript::Load(o_.inputFile, engine_.ScreenWidth(), engine_.ScreenHeight(), errors);
    for (const auto& e : errors) err_ << e << "\n";
    if (!script) return false;
    script_ = std::make_unique<ScriptedInput>(std::move(*script));
    return true;
  }

  bool Over() const {
    return quit_ || failed_ || (o_.duration >= 0.0 && engine_.Now() >= o_.duration - 1e-9);
  }

  void Step() {
    const WindowCommands commands = window_->Poll(pointer_);
    quit_ = commands.quit;
    if (commands.togglePause) paused_ = !paused_;
    if (commands.toggleOverlay) overlay_ = !overlay_;
    FollowWindowSize();
    const double dt = clock_.Next();
    // A paused game runs no frames at all: time, routines, the board and the horde stand still.
    if (!paused_) {
      FeedPointer(dt);
      engine_.Frame(dt);
    }
    renderer_->Draw(engine_, {paused_, overlay_});
    if (!o_.shotsDir.empty() && shots_.Due(engine_.Now())) TakeShot();
    window_->Swap();
  }

  void FeedPointer(double dt) {
    if (o_.pointerDriver) return o_.pointerDriver(engine_, dt);
    if (bot_) return bot_->BeforeFrame(engine_);
    if (script_) return script_->BeforeFrame(engine_, dt);
    engine_.SetPointer(buttons_.Filter(engine_, pointer_.State(engine_.ScreenWidth(), engine_.ScreenHeight())));
  }

  void FollowWindowSize() { engine_.SetScreenSize(window_->DrawableWidth(), window_->DrawableHeight()); }

  void TakeShot() {
    char name[32];
    std::snprintf(name, sizeof name, "shot_%03d.png", shots_.Count());
    std::string error;
    const auto path = (std::filesystem::path(o_.shotsDir) / name).string();
    if (!Screenshot::WritePng(path, engine_.ScreenWidth(), engine_.ScreenHeight(), error)) {
      err_ << error << "\n";
      failed_ = true;
    }
    shots_.Taken(engine_.Now());
  }

  const PlayOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  Engine engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::unique_ptr<ScriptedInput> script_;
  std::unique_ptr<Bot> bot_;
  PointerTracker pointer_;
  UiPressFilter buttons_;
  ShotSchedule shots_;
  FrameClock clock_;
  bool paused_ = false;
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
