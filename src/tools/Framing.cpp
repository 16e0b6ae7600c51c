#include "tools/Framing.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "platform/Camera.h"

namespace bc {

namespace {

/// Where a piece rests: pieces glide to (column, 0, row) whatever the board's spawn offset.
Vec3 RestingPoint(int column, int row) { return Vec3(static_cast<float>(column), 0.0f, static_cast<float>(row)); }

/// The pointer travel, in thresholds, of a drag between the screen points of two cells.
float DragReach(const Camera& camera, const Vec3& from, const Vec3& to, float threshold) {
  const Vec3 a = camera.WorldToScreenPoint(from);
  const Vec3 b = camera.WorldToScreenPoint(to);
  if (a.z <= 0.0f || b.z <= 0.0f) return 0.0f;  // behind the camera: no drag reaches it
  const Vec3 wa = camera.ScreenToWorldPoint(Vec3(a.x, a.y, 1.0f));
  const Vec3 wb = camera.ScreenToWorldPoint(Vec3(b.x, b.y, 1.0f));
  return std::max(std::fabs(wb.x - wa.x), std::fabs(wb.z - wa.z)) / threshold;
}

}  // namespace

CellReach MeasureCellReach(const Camera& camera, const Board& board, float threshold) {
  CellReach reach{CellReach::kNoPair, CellReach::kNoPair};
  for (int c = 0; c < board.width; ++c) {
    for (int r = 0; r < board.height; ++r) {
      const Vec3 here = RestingPoint(c, r);
      if (c + 1 < board.width) reach.across = std::min(reach.across, DragReach(camera, here, RestingPoint(c + 1, r), threshold));
      if (r + 1 < board.height) reach.along = std::min(reach.along, DragReach(camera, here, RestingPoint(c, r + 1), threshold));
    }
  }
  return reach;
}

}  // namespace bc
