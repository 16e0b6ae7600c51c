// The pointer of the window: the game's input, the pause button and the shell's menus.
#include "app/WindowRun.h"

#include <algorithm>

namespace bc {

// The share is worked out once, before the first input is popped, and TakeInput removes exactly
// one input per call.
void WindowRun::TakeInputsForOneFrame() {
  for (std::size_t n = pointer_.OneFrameShare(inputs_); n > 0; --n) TakeInput();
}

// The queue must not be empty. The input is popped first, so the early returns below swallow it;
// only what reaches the last line becomes part of the game's pointer.
void WindowRun::TakeInput() {
  const PointerTracker::Input in = inputs_.front();
  inputs_.pop_front();
  using Kind = PointerTracker::Input::Kind;
  // A finger counts as a press only while the pointer has no primary press, so a second finger
  // cannot work the buttons.
  const bool press = (in.kind == Kind::mouseButton && in.down && in.button == PointerTracker::MouseButton::primary) ||
                     (in.kind == Kind::fingerDown && !pointer_.State(1, 1).primary);
  const bool release = (in.kind == Kind::mouseButton && !in.down && in.button == PointerTracker::MouseButton::primary) ||
                       in.kind == Kind::fingerUp;
  // Mouse points are already in window units, finger points are fractions of the window: (0.5,
  // 0.5) in an 800 by 600 window becomes (400, 300).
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
    // Remembers which finger pressed; for the mouse it stays empty, so no finger's release can
    // match it.
    pauseFinger_ = in.kind == Kind::fingerDown ? std::optional<std::int64_t>(in.finger) : std::nullopt;
    pausePressed_ = true;
    return;
  }
  if (pausePressed_ && release && (in.kind == Kind::mouseButton || pauseFinger_ == in.finger)) {
    pausePressed_ = false;
    // The release must also be on the button. Sliding off before letting go cancels the press, and
    // the game sees neither half.
    if (PauseButton().Contains(at)) TogglePause();
    return;
  }
  if (pausePressed_ && (in.kind == Kind::mouseMove || (in.kind == Kind::fingerMove && pauseFinger_ == in.finger)))
    return;
  pointer_.Apply(in);
}

bool WindowRun::LockedNextAt(Vec2 at) const {
  const Button* locked = shell_->LockedNextButton(engine_);
  if (!locked) return false;
  // The window counts y from the top, the game from the bottom, hence the flip. In an 800 by 600
  // window over a 1600 by 1200 game, (200, 150) becomes (400, 900).
  const Vec2 window = window_->Size();
  const Vec2 game(at.x / window.x * static_cast<float>(engine_.ScreenWidth()),
                  (1.0f - at.y / window.y) * static_cast<float>(engine_.ScreenHeight()));
  return Button::FindAt(engine_, game) == locked;
}

void WindowRun::TakeMenuInputs() {
  using Kind = PointerTracker::Input::Kind;
  // Stops as soon as a choice leaves the menu, so the inputs still queued are left for the game.
  while (!inputs_.empty() && InMenu()) {
    const PointerTracker::Input in = inputs_.front();
    inputs_.pop_front();
    const bool primary = in.kind != Kind::mouseButton || in.button == PointerTracker::MouseButton::primary;
    const bool press = primary && ((in.kind == Kind::mouseButton && in.down) || in.kind == Kind::fingerDown);
    const bool release = primary && ((in.kind == Kind::mouseButton && !in.down) || in.kind == Kind::fingerUp);
    if (!press && !release) continue;
    const Vec2 at = in.kind == Kind::mouseButton ? in.point : in.point * window_->Size();
    // Built anew for each press or release, since the choice before may have changed the screen.
    const Menu menu = MenuFor(shell_->Screens(), window_->Size());
    if (press) {
      menuPress_ = MenuHit(menu, at);
      pauseButtonPress_ = ShownPauseButton().Contains(at);
      continue;
    }
    const std::optional<MenuChoice> hit = MenuHit(menu, at);
    // Press and release must hit the same choice. The test of menuPress_ comes first because two
    // misses would compare equal and hit would then be empty.
    if (menuPress_ && hit == menuPress_) Do(ApplyMenuChoice(shell_->Screens(), *hit));
    else if (pauseButtonPress_ && ShownPauseButton().Contains(at)) TogglePause();
    menuPress_.reset();
    pauseButtonPress_ = false;
  }
  // The player's pointer starts over when the game comes back, with no button held.
  pointer_ = PointerTracker();
  pointer_.SetWindowSize(window_->Size());
}

ScreenBox WindowRun::ShownPauseButton() const {
  const Screen s = shell_->Screens().Current();
  const bool shown = shell_->Screens().CurrentLevel() >= 0 &&
                     (s == Screen::playing || s == Screen::levelEnd || s == Screen::pause);
  return shown ? PauseButton() : ScreenBox{};
}

bool WindowRun::EndScreenUp() const {
  const GameManager* gm = GameManager::In(engine_);
  if (!gm || shell_->Screens().Current() != Screen::levelEnd) return false;
  const SceneObject* win = gm->Win_UI.Get();
  const SceneObject* lose = gm->Lose_UI.Get();
  return (win && win->ActiveInHierarchy()) || (lose && lose->ActiveInHierarchy());
}

const SceneObject* WindowRun::HeldPiece() const {
  // Both conditions are needed: the pressed object must have a Dot, and that Dot's input gate must
  // be open.
  const SceneObject* held = engine_.PressedObject();
  const Dot* dot = held ? held->GetComponent<Dot>() : nullptr;
  return dot && dot->InputGateOpen() ? held : nullptr;
}

}  // namespace bc
