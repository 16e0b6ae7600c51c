#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavSettings.h"

namespace bc {

class NavAgent;

/// The navigation service: builds the scene's navigation mesh when a scene loads and moves the
/// crowd of agents once per frame.
class Navigation : public EngineSystem {
 public:
  /// Name of the level-file section with the build settings.
  static constexpr const char* kSection = "navigation";

  explicit Navigation(Engine& engine);
  ~Navigation() override;

  void SceneLoaded(const SceneDesc& scene) override;
  void NavigationStep(float dt) override;

  /// Builds the mesh anew from the live NavSurface and NavObstacle components; agents that are
  /// members rejoin on the new mesh. False (and a log line) when no mesh could be built.
  bool Rebuild(const NavSettings& settings);

  bool HasMesh() const { return crowd_ != nullptr; }
  /// Every later build holds at most this many agents, whatever a level asks: a copy of a level
  /// that walks one probe at a time needs no crowd of a horde's size (Detour walks every slot).
  void LimitCrowd(int maxAgents) { crowdLimit_ = maxAgents; }
  const NavSettings& Settings() const { return settings_; }
  /// The walkable point nearest `point`, within the settings' search extent.
  bool NearestPoint(const Vec3& point, Vec3& out) const;
  /// The edges of every walkable polygon of the mesh, as pairs of world points (for the
  /// designer overlay); empty without a mesh.
  std::vector<std::pair<Vec3, Vec3>> MeshEdges() const;
  /// Agents that walk in the crowd now.
  std::size_t CrowdSize() const;
  const NavCrowd* Crowd() const { return crowd_.get(); }

  // ---- Used by NavAgent ----
  void Join(NavAgent& agent);
  void Leave(NavAgent& agent);
  void ResetTarget(NavAgent& agent);

 private:
  void Log(std::string_view line) const { engine_.GetLog().Write(line); }
  NavMeshBuilder CollectGeometry(const NavSettings& settings) const;
  void PlaceMember(NavAgent& agent);

  Engine& engine_;
  NavSettings settings_;
  NavMeshPtr mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<NavAgent*> members_;  // enabled agents on active objects, in joining order
  bool reportedNoMesh_ = false;     // the missing mesh was logged for this scene
  int crowdLimit_ = 0;              // 0: as the level says
  std::string noMeshReason_;
};

}  // namespace bc
