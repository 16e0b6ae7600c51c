/*
 * Ties a scene's navigation mesh, its crowd and the agents together. Loading a scene reads the
 * settings and runs Rebuild, which collects the enabled surfaces and obstacles, builds mesh and
 * crowd, and places the members again. Agents may join before or without a mesh: they stay in the
 * member list, and the next Rebuild tries them again. NavigationStep then moves the crowd with
 * that same list.
 */
#include "platform/navigation/Navigation.h"

#include <DetourNavMesh.h>

#include <algorithm>

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/NavSurface.h"

namespace bc {

Navigation::Navigation(Engine& engine) : engine_(engine), noMeshReason_("no navigation mesh has been built") {}

Navigation::~Navigation() {
  // Agents can outlive the service, so their pointer back to it is cleared; slot -1 means not
  // walking in a crowd.
  for (NavAgent* a : members_) {
    a->navigation_ = nullptr;
    a->slot_ = -1;
  }
}

void Navigation::SceneLoaded(const SceneDesc& scene) {
  NavSettings settings;
  if (auto it = scene.sections.find(kSection); it != scene.sections.end()) {
    std::vector<std::string> problems;
    settings = NavSettings::FromJson(it->second, problems);
    // A problem starts with its own "/key", so the line reads "/navigation/cellSize: expected
    // ...".
    for (const std::string& p : problems) Log("navigation: " + scene.file + ": /navigation" + p);
  }
  Rebuild(settings);
}

NavMeshBuilder Navigation::CollectGeometry(const NavSettings& settings) const {
  NavMeshBuilder builder(settings);
  for (NavSurface* s : engine_.FindAll<NavSurface>())
    if (s->Enabled()) builder.AddWalkableQuad(s->TopFace());
  for (NavObstacle* o : engine_.FindAll<NavObstacle>())
    if (o->Enabled()) builder.AddObstacleBox(o->Corners());
  return builder;
}

bool Navigation::Rebuild(const NavSettings& settings) {
  // Members leave the old crowd while it still exists. The crowd goes before the mesh, because it
  // was made on that mesh.
  for (NavAgent* a : members_)
    if (crowd_) crowd_->Remove(*a);
  crowd_.reset();
  mesh_.reset();
  settings_ = settings;
  // The cap only lowers the count: a level asking for 512 under a limit of 1 gets 1, and one
  // asking for 20 under a limit of 100 keeps 20.
  if (crowdLimit_ > 0) settings_.maxAgents = std::min(settings_.maxAgents, crowdLimit_);
  reportedNoMesh_ = false;

  const NavMeshBuilder builder = CollectGeometry(settings_);
  std::string error;
  mesh_ = builder.Build([this](std::string_view line) { Log(line); }, error);
  if (mesh_) {
    crowd_ = std::make_unique<NavCrowd>(*mesh_, settings_, [this](std::string_view line) { Log(line); });
    // After this failure the mesh stays, so MeshEdges can still draw it, while HasMesh reports
    // false because it asks for the crowd.
    if (!crowd_->Ok()) {
      crowd_.reset();
      error = "the crowd could not be set up (maxAgents " + std::to_string(settings_.maxAgents) + ")";
    }
  }
  if (!crowd_) {
    noMeshReason_ = error;
    // A scene without ground may simply have no agents (a menu): say so when an agent needs it.
    if (builder.HasWalkableGround()) {
      Log("navigation: building the navigation mesh failed: " + error + "; agents stay put");
      reportedNoMesh_ = true;
    }
  }
  for (NavAgent* a : members_) PlaceMember(*a);
  return crowd_ != nullptr;
}

void Navigation::NavigationStep(float dt) {
  if (crowd_) crowd_->Step(dt, members_);
}

bool Navigation::NearestPoint(const Vec3& point, Vec3& out) const { return crowd_ && crowd_->NearestPoint(point, out); }

std::size_t Navigation::CrowdSize() const {
  return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(), [](const NavAgent* a) { return a->slot_ >= 0; }));
}

void Navigation::Join(NavAgent& agent) {
  if (std::find(members_.begin(), members_.end(), &agent) != members_.end()) return;
  members_.push_back(&agent);
  agent.navigation_ = this;
  PlaceMember(agent);
}

void Navigation::PlaceMember(NavAgent& agent) {
  if (crowd_) {
    crowd_->Add(agent);
    return;
  }
  // Without a crowd the first agent to need one logs the reason; the flag keeps a level full of
  // agents from repeating it.
  if (reportedNoMesh_) return;
  reportedNoMesh_ = true;
  Log("navigation: " + agent.Object()->Path() + " cannot walk: " + noMeshReason_ +
      " (give the level a NavSurface); agents stay put");
}

void Navigation::Leave(NavAgent& agent) {
  if (crowd_) crowd_->Remove(agent);
  agent.slot_ = -1;
  agent.navigation_ = nullptr;
  std::erase(members_, &agent);
}

void Navigation::ResetTarget(NavAgent& agent) {
  if (crowd_) crowd_->ResetTarget(agent);
}

}  // namespace bc

namespace bc {

std::vector<std::pair<Vec3, Vec3>> Navigation::MeshEdges() const {
  std::vector<std::pair<Vec3, Vec3>> edges;
  if (!mesh_) return edges;
  const dtNavMesh& mesh = *mesh_;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int v = 0; v < poly.vertCount; ++v) {
        const float* a = &tile->verts[poly.verts[v] * 3];
        // The modulo closes the outline: in a polygon of 4 vertices, edge 3 runs from vertex 3
        // back to vertex 0. An edge shared by two polygons appears once for each.
        const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
        edges.emplace_back(Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]));
      }
    }
  }
  return edges;
}

}  // namespace bc
