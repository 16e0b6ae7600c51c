#include "tools/Framing.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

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

std::vector<std::string> CellsOutOfView(const Camera& camera, const Board& board) {
  const float w = static_cast<float>(camera.GetEngine().ScreenWidth());
  const float h = static_cast<float>(camera.GetEngine().ScreenHeight());
  std::vector<std::string> out;
  for (int c = 0; c < board.width; ++c)
    for (int r = 0; r < board.height; ++r) {
      const Vec3 s = camera.WorldToScreenPoint(RestingPoint(c, r));
      const bool seen = s.z > camera.nearClip && s.x >= kFramingMargin * w && s.x <= (1.0f - kFramingMargin) * w &&
                        s.y >= kFramingMargin * h && s.y <= (1.0f - kFramingMargin) * h;
      if (!seen) out.push_back("( " + std::to_string(c) + ", " + std::to_string(r) + " )");
    }
  return out;
}

std::optional<CameraPose> CurrentPose(const Camera& camera) {
  const Transform& t = camera.GetTransform();
  const Vec3 forward = t.Forward();
  if (!(forward.y < -1e-4f)) return std::nullopt;
  const float distance = -t.Position().y / forward.y;
  const float pitch = glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
  return CameraPose{pitch, distance, t.Position()};
}

std::optional<CameraPose> PassingPose(Camera& camera, const Board& board, float threshold) {
  const auto now = CurrentPose(camera);
  if (!now) return std::nullopt;
  Transform& t = camera.GetTransform();
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  const Vec3 forward = t.Forward();
  const Vec3 aim = position + forward * now->distance;
  // Heading and position to a tenth, pitch to a degree: the pose tried is the one the warning prints.
  const float heading = std::round(glm::degrees(std::atan2(forward.x, forward.z)) * 10.0f) / 10.0f;
  const auto tenth = [](const Vec3& v) { return glm::round(v * 10.0f) / 10.0f; };
  std::optional<CameraPose> found;
  const int start = static_cast<int>(std::lround(now->pitch));
  // Pitches in the order of their distance from the camera's own, the steeper first at a tie.
  for (int step = 0; step <= 70 && !found; ++step)
    for (const int pitch : {start + step, start - step}) {
      if (found || pitch < 20 || pitch > 89 || (step == 0 && pitch != start + step)) continue;
      const Quat look = EulerDegrees(Vec3(static_cast<float>(pitch), heading, 0.0f));
      const Vec3 dir = look * kForward;
      // Farther than now at most twice: a board that needs more cannot also be swiped cell by cell.
      for (float d = std::floor(now->distance * 20.0f) / 10.0f; d >= 1.0f; d -= 0.1f) {
        const Vec3 at = tenth(aim - dir * d);
        t.SetPositionAndRotation(at, look);
        if (MeasureCellReach(camera, board, threshold).Shortest() < kComfortableCellReach) continue;
        if (!CellsOutOfView(camera, board).empty()) continue;
        found = CameraPose{static_cast<float>(pitch), d, at, heading};
        break;
      }
    }
  t.SetPositionAndRotation(position, rotation);
  return found;
}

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
