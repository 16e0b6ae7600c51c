#include "render/PointerTracker.h"

namespace bc {

void PointerTracker::MouseButtonChanged(MouseButton button, bool down, Vec2 windowPoint) {
  position_ = windowPoint;
  if (button == MouseButton::primary) mousePrimary_ = down;
  if (button == MouseButton::secondary) mouseSecondary_ = down;
}

void PointerTracker::FingerDown(std::int64_t finger, Vec2 fraction) {
  if (!firstFinger_) {
    firstFinger_ = finger;
    position_ = fraction * windowSize_;
  } else if (!secondFinger_ && *firstFinger_ != finger) {
    secondFinger_ = finger;
  }
}

void PointerTracker::FingerMoved(std::int64_t finger, Vec2 fraction) {
  if (firstFinger_ == finger) position_ = fraction * windowSize_;
}

void PointerTracker::FingerUp(std::int64_t finger, Vec2 fraction) {
  if (firstFinger_ == finger) {
    position_ = fraction * windowSize_;
    firstFinger_.reset();
    secondFinger_.reset();  // the second finger alone does not press: it only modifies the first
  } else if (secondFinger_ == finger) {
    secondFinger_.reset();
  }
}

PointerState PointerTracker::State(int screenWidth, int screenHeight) const {
  const Vec2 screen(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  const Vec2 scale = windowSize_.x > 0.0f && windowSize_.y > 0.0f ? screen / windowSize_ : Vec2(1.0f);
  PointerState s;
  s.position = Vec2(position_.x * scale.x, screen.y - position_.y * scale.y);
  s.primary = mousePrimary_ || firstFinger_.has_value();
  s.secondary = mouseSecondary_ || secondFinger_.has_value();
  return s;
}

}  // namespace bc
