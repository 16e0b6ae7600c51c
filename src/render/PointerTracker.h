#pragma once
#include <cstdint>
#include <optional>

#include "platform/Engine.h"

namespace bc {

/// Follows the mouse and touch input of a window and turns it into the pointer the engine reads:
/// the left button or the first finger is the primary button, the right button or a second
/// finger the secondary one. Positions come in window coordinates (origin top left) or, for
/// touch, as fractions of the window; the engine's pointer has its origin at the bottom left
/// and counts the engine's screen pixels, which may differ from the window's (high-density
/// displays).
class PointerTracker {
 public:
  enum class MouseButton { primary, secondary, other };

  void MouseMoved(Vec2 windowPoint) { position_ = windowPoint; }
  void MouseButtonChanged(MouseButton button, bool down, Vec2 windowPoint);
  /// A finger went down, moved or went up; `fraction` is its place across the window, 0 … 1.
  void FingerDown(std::int64_t finger, Vec2 fraction);
  void FingerMoved(std::int64_t finger, Vec2 fraction);
  void FingerUp(std::int64_t finger, Vec2 fraction);
  void SetWindowSize(Vec2 size) { windowSize_ = size; }

  /// The pointer on an engine screen of this size.
  PointerState State(int screenWidth, int screenHeight) const;

 private:
  Vec2 windowSize_{1.0f};
  Vec2 position_{0.0f};  // window coordinates
  bool mousePrimary_ = false;
  bool mouseSecondary_ = false;
  std::optional<std::int64_t> firstFinger_;
  std::optional<std::int64_t> secondFinger_;
};

}  // namespace bc
