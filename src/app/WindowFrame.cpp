// One drawn frame of the window: the game frames real time asks for, then the picture.
#include "app/WindowRun.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {


/// The window measures real time between drawn frames but never counts more than this for one.
constexpr double kLongestFrame = 0.1;
/// Game frames one drawn frame may run at most: after a stall the game slows down for a moment
/// instead of running ever more frames to catch up.
constexpr int kMaxGameFramesPerDraw = 6;

}  // namespace

void WindowRun::Step() {
  const WindowCommands commands = window_->Poll(inputs_);
  quit_ = commands.quit;
  if (commands.togglePause) TogglePause();
  if (commands.toggleOverlay) overlay_ = !overlay_;
  FollowWindowSize();
  ReloadIfChanged();
  const double real = clock_.Next();
  if (drawn_ > 0) frameTimes_.push_back(real);
  realTime_ += real;
  if (InMenu()) TakeMenuInputs();
  RunGameFrames(std::min(real, kLongestFrame));
  shell_->Update(engine_, err_);
  FollowSettings();
  const std::vector<CueEvent> cues = shell_->TakeCues();
  audio_.PlayAll(cues);
  const Engine& shown = Shown();
  const FrameLook look = &shown == &engine_ ? Look() : BackdropLook();
  renderer_->Collect(shown, look);  // while the frame before is still being shaded
  ShowDrawnFrame();
  renderer_->Draw(shown, look);
  if (!o_.shotsDir.empty() && shots_.Due(engine_.Now())) TakeShot();
  if (!o_.shotsDir.empty()) TakeScreenShot();
  // Shown at the next step, after its game frames: the frame's pixels are filled meanwhile.
  window_->Flush();
  drawnUnshown_ = true;
  ++drawn_;
}

const Engine& WindowRun::Shown() {
  if (!shell_->Screens().OverTitle()) return engine_;
  if (!backdrop_) backdrop_ = std::make_unique<TitleBackdrop>(scenes_, shell_->GetProgress().ContinueIndex(), o_.scene.seed);
  backdrop_->Turn(realTime_, engine_.ScreenWidth(), engine_.ScreenHeight());
  return backdrop_->Scene();
}

FrameLook WindowRun::BackdropLook() {
  FrameLook look;
  look.width = window_->DrawableWidth();
  look.height = window_->DrawableHeight();
  look.renderScale = o_.renderScale;
  look.drawCanvas = false;
  look.overUi = [this] { DrawShellMenu(MenuFor(shell_->Screens(), window_->Size()), window_->Size()); };
  return look;
}

void WindowRun::ShowDrawnFrame() {
  if (!drawnUnshown_) return;
  window_->Swap();
  drawnUnshown_ = false;
}

void WindowRun::RunGameFrames(double real) {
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

FrameLook WindowRun::Look() {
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
    if (!reloadError_.empty()) DrawLoadError(reloadError_, size);
  };
  return look;
}

void WindowRun::FollowWindowSize() {
  const GameScreen screen = GameScreen::For(window_->DrawableWidth(), window_->DrawableHeight());
  engine_.SetScreenSize(screen.width, screen.height);
  pointer_.SetWindowSize(window_->Size());
}

}  // namespace bc
