#pragma once
// A file of timed pointer events for headless runs (`barricade run --input FILE`); the format is
// described in docs/input.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace bc {

enum class InputEventKind { press, move, release, swipe, tap };
/// Swipe directions on the board: up and down along rows (world z), left and right along
/// columns (world x).
enum class SwipeDirection { up, down, left, right };

struct InputEvent {
  double time = 0.0;  ///< seconds of frame time
  int line = 0;       ///< where it stands in the file
  InputEventKind kind = InputEventKind::press;
  std::optional<Vec2> point;  ///< screen pixels; a release may leave it out
  int button = 0;             ///< 0 primary, 1 secondary
  // Swipes only.
  int column = 0;
  int row = 0;
  SwipeDirection direction = SwipeDirection::up;
  float length = 1.0f;  ///< world units on the board
};

/// The parsed events of an input file, in time order.
class InputScript {
 public:
  /// Reads the text as if it came from `file`. Every problem is added as "file:line: what is
  /// wrong"; nullopt when there is any. Screen points must lie on a screen of the given size.
  static std::optional<InputScript> Parse(std::string_view text, const std::string& file, int screenWidth,
                                          int screenHeight, std::vector<std::string>& errors);
  static std::optional<InputScript> Load(const std::string& path, int screenWidth, int screenHeight,
                                         std::vector<std::string>& errors);

  const std::vector<InputEvent>& Events() const { return events_; }

  /// The swipes that start off a board of `columns` x `rows` cells, each as "file:line: what is
  /// wrong" (the script alone cannot know the board: the level it plays on tells).
  std::vector<std::string> SwipesOffBoard(int columns, int rows, const std::string& file) const;

  /// The world point a direction moves towards from a cell: +row, -row, -column, +column.
  static Vec3 DirectionVector(SwipeDirection direction);

 private:
  std::vector<InputEvent> events_;
};

}  // namespace bc
