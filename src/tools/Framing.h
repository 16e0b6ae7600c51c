#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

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

/// A cell's centre this close to the screen's edge (a share of its width or height) is as good
/// as off it: a finger (or the HUD) covers it.
inline constexpr float kFramingMargin = 0.03f;

/// The board's cells whose resting centre is off the screen, behind the camera or within
/// kFramingMargin of an edge, at the engine's screen size: as "( c, r )" names, column by column.
std::vector<std::string> CellsOutOfView(const Camera& camera, const Board& board);

/// A pose of the camera that frames the board and lets one-cell drags swap: it keeps the point
/// the camera looks at on the ground and its heading, and changes only the pitch (degrees below
/// the horizon) and the distance to that point.
struct CameraPose {
  float pitch = 0.0f;
  float distance = 0.0f;
  Vec3 position{0.0f};
  float heading = 0.0f;  ///< degrees about the vertical, as the rotation's y
};

/// The camera's pose now, as the pitch and distance to the point it looks at on the ground
/// (nullopt when it looks above the horizon).
std::optional<CameraPose> CurrentPose(const Camera& camera);

/// The passing pose nearest the camera's own: the pitch closest to its pitch (20° to 89°), at the
/// longest distance (up to its own, never below 1) that passes both CellsOutOfView and
/// MeasureCellReach ≥ kComfortableCellReach. The camera is moved to try poses and put back.
std::optional<CameraPose> PassingPose(Camera& camera, const Board& board, float threshold);

}  // namespace bc
