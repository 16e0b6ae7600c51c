#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/navigation/NavSettings.h"

class dtNavMesh;

namespace bc {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// Builds one single-tile navigation mesh from walkable faces and obstacle boxes.
class NavMeshBuilder {
 public:
  using LogLine = std::function<void(std::string_view)>;
  /// Every polygon the mesh keeps carries this flag, and the crowd's filter asks for it: Recast
  /// leaves flags at 0, which a query filter rejects.
  static constexpr unsigned short kWalkFlag = 1;

  explicit NavMeshBuilder(const NavSettings& settings) : settings_(settings) {}

  /// A walkable quad (world corners in order around it); too steep a face is left out.
  void AddWalkableQuad(const std::array<Vec3, 4>& corners);
  /// An obstacle given by the world corners of its box.
  void AddObstacleBox(const std::array<Vec3, 8>& corners);
  bool HasWalkableGround() const { return !walkable_.empty(); }

  /// The mesh, or nullptr when it cannot be built; then `error` says why. Recast's own
  /// warnings and errors go to `log`. The same input as the last mesh built in the process (a
  /// level's check and then its game) takes that mesh's bytes, and its log lines come again.
  NavMeshPtr Build(const LogLine& log, std::string& error) const;

 private:
  struct Triangle {
    std::array<Vec3, 3> v;
  };
  struct Obstacle {
    std::vector<Vec3> footprint;  // convex, on the ground plane (y unused)
    float bottom = 0.0f;
    float top = 0.0f;
  };
  class Job;
  /// What the build reads, as bytes: the key of the last mesh kept.
  std::string Input() const;

  NavSettings settings_;
  std::vector<Triangle> walkable_;
  std::vector<Obstacle> obstacles_;
};

}  // namespace bc
