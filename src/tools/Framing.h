#pragma once
#include <string>
#include <vector>

namespace bc {

class Board;
class Camera;

/// How long a one-cell drag is on screen, against the travel the pieces take for a swipe.
/// A drag from a piece's centre to its neighbour's centre moves the pointer's world point at
/// depth 1 by some amount along world x (across) or z (along the board); each figure is that
/// amount over the swipe threshold, at the board's worst cell for the camera as it stands.
struct CellReach {
  static constexpr float kNoPair = 1e9f;  ///< a board one cell wide (or long) has no such drag
  float across = 0.0f;  ///< neighbours in the same row
  float along = 0.0f;   ///< neighbours in the same column
  float Shortest() const { return across < along ? across : along; }
};

/// The reach of every neighbouring pair of cells of `board`, seen through `camera` at the
/// engine's screen size (fov and resolution cancel out; the camera's place and pitch do not).
CellReach MeasureCellReach(const Camera& camera, const Board& board, float threshold);

/// A one-cell drag swaps with room to spare when the cell is this many thresholds long.
inline constexpr float kComfortableCellReach = 1.3f;

}  // namespace bc
