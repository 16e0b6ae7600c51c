/*
 * Folds mouse and touch events into one position and separate pressed flags for the mouse and the
 * fingers, which State merges into the engine's pointer. Finger fractions are multiplied by the
 * window size as they arrive, so the size must be set before them. OneFrameShare replays a queue
 * on a copy to find where a frame should stop, and leaves the tracker itself unchanged.
 */
#include "render/PointerTracker.h"

namespace bc {

void PointerTracker::Apply(const Input& in) {
  switch (in.kind) {
    case Input::Kind::mouseMove: MouseMoved(in.point); break;
    case Input::Kind::mouseButton: MouseButtonChanged(in.button, in.down, in.point); break;
    case Input::Kind::fingerDown: FingerDown(in.finger, in.point); break;
    case Input::Kind::fingerMove: FingerMoved(in.finger, in.point); break;
    case Input::Kind::fingerUp: FingerUp(in.finger, in.point); break;
  }
}

void PointerTracker::MouseButtonChanged(MouseButton button, bool down, Vec2 windowPoint) {
  position_ = windowPoint;
  if (button == MouseButton::primary) mousePrimary_ = down;
  if (button == MouseButton::secondary) mouseSecondary_ = down;
}

void PointerTracker::FingerDown(std::int64_t finger, Vec2 fraction) {
  if (!firstFinger_.down) {
    firstFinger_ = {true, finger};
    position_ = fraction * windowSize_;
  } else if (!secondFinger_.down && firstFinger_.id != finger) {
    // Only the id is kept, as the second finger does not move the pointer. A third finger is
    // ignored.
    secondFinger_ = {true, finger};
  }
}

void PointerTracker::FingerMoved(std::int64_t finger, Vec2 fraction) {
  if (firstFinger_.Is(finger)) position_ = fraction * windowSize_;
}

void PointerTracker::FingerUp(std::int64_t finger, Vec2 fraction) {
  if (firstFinger_.Is(finger)) {
    position_ = fraction * windowSize_;
    firstFinger_ = {};
    secondFinger_ = {};  // the second finger alone does not press: it only modifies the first
  } else if (secondFinger_.Is(finger)) {
    secondFinger_ = {};
  }
}

PointerState PointerTracker::State(int screenWidth, int screenHeight) const {
  const Vec2 screen(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  const Vec2 scale = windowSize_.x > 0.0f && windowSize_.y > 0.0f ? screen / windowSize_ : Vec2(1.0f);
  PointerState s;
  // In a 400 × 300 window with an 800 × 600 screen the scale is 2, so (100, 50) from the top left
  // becomes (200, 500) from the bottom left.
  s.position = Vec2(position_.x * scale.x, screen.y - position_.y * scale.y);
  s.primary = mousePrimary_ || firstFinger_.down;
  s.secondary = mouseSecondary_ || secondFinger_.down;
  return s;
}

}  // namespace bc

namespace bc {

std::size_t PointerTracker::OneFrameShare(const std::deque<Input>& queue) const {
  PointerTracker next = *this;
  std::size_t taken = 0;
  for (const Input& in : queue) {
    const PointerState before = next.State(1, 1);
    next.Apply(in);
    const PointerState after = next.State(1, 1);
    const bool buttonChange = after.primary != before.primary || after.secondary != before.secondary;
    // For move, move, press, release, successive calls give 2, 1 and 1 once each share has been
    // applied and removed. The 1 for a leading button change keeps the queue moving.
    if (buttonChange) return taken > 0 ? taken : 1;
    ++taken;
  }
  return taken;
}

}  // namespace bc
