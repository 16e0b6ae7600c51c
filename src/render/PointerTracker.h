#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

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

  /// One mouse or touch event as the window received it, kept in a queue until a game frame
  /// takes it, so that a press and a release between two drawn frames are both seen.
  struct Input {
    enum class Kind { mouseMove, mouseButton, fingerDown, fingerMove, fingerUp };
    Kind kind = Kind::mouseMove;
    Vec2 point{0.0f};  ///< window coordinates, or for fingers fractions of the window
    MouseButton button = MouseButton::other;
    bool down = false;
    std::int64_t finger = 0;
  };
  void Apply(const Input& input);

  void MouseMoved(Vec2 windowPoint) { position_ = windowPoint; }
  void MouseButtonChanged(MouseButton button, bool down, Vec2 windowPoint);
  /// A finger went down, moved or went up; `fraction` is its place across the window, 0 … 1.
  void FingerDown(std::int64_t finger, Vec2 fraction);
  void FingerMoved(std::int64_t finger, Vec2 fraction);
  void FingerUp(std::int64_t finger, Vec2 fraction);
  void SetWindowSize(Vec2 size) { windowSize_ = size; }

  /// The pointer on an engine screen of this size.
  PointerState State(int screenWidth, int screenHeight) const;

  /// How many of the queued inputs the next game frame takes. A press or a release gets a frame
  /// of its own, after the moves before it have had theirs: a click that came between two drawn
  /// frames reaches the game as a press and then a release, a quick drag as a press, a drag and
  /// a release.
  std::size_t OneFrameShare(const std::deque<Input>& queue) const;

 private:
  Vec2 windowSize_{1.0f};
  Vec2 position_{0.0f};  // window coordinates
  bool mousePrimary_ = false;
  bool mouseSecondary_ = false;
  // A finger on the screen, when `down` (plain fields: the tracker is copied to look ahead).
  struct Finger {
    bool down = false;
    std::int64_t id = 0;
    bool Is(std::int64_t finger) const { return down && id == finger; }
  };
  Finger firstFinger_;
  Finger secondFinger_;
};

}  // namespace bc
