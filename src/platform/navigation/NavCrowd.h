#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/navigation/NavSettings.h"

class dtNavMesh;
class dtCrowd;
struct dtCrowdAgent;

namespace bc {

class NavAgent;

/// The Detour crowd on one navigation mesh: places agents, asks for their paths, moves them and
/// writes the result back to their objects.
class NavCrowd {
 public:
  using LogLine = std::function<void(std::string_view)>;

  NavCrowd(dtNavMesh& mesh, const NavSettings& settings, LogLine log);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// From this many agents on the crowd is a horde and its avoidance samples coarsely. The
  /// shipped levels never hold half as many; the thousand-zombie scene and the benches do.
  static constexpr int kHorde = 64;

  /// False when the crowd could not be set up on the mesh.
  bool Ok() const { return ok_; }

  /// Places the agent at the walkable point nearest its object; false (and a log line) when
  /// there is none within the search extent or the crowd is full.
  bool Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  /// Stops the agent's path at once, where it stands.
  void ResetTarget(NavAgent& agent);

  /// One crowd update: settings and new destinations in, movement and turning out.
  void Step(float dt, const std::vector<NavAgent*>& members);

  /// The walkable point nearest `point` within the search extent.
  bool NearestPoint(const Vec3& point, Vec3& out) const;

  const dtCrowdAgent* AgentAt(int slot) const;
  float RemainingDistance(const NavAgent& agent) const;

 private:
  void ApplyParameters(NavAgent& agent);
  void ApplyHalt(NavAgent& agent);
  void RequestPath(NavAgent& agent);
  void CheckArrival(NavAgent& agent, float dt);
  static bool Stalled(NavAgent& agent, float remaining, float dt);
  void MoveObject(NavAgent& agent, float dt);
  void Halt(int slot);
  void SampleFinely(bool finely);

  NavSettings settings_;
  LogLine log_;
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const;
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  bool ok_ = false;
  bool finely_ = true;  // the avoidance's sampling depth (see SampleFinely)
};

}  // namespace bc
