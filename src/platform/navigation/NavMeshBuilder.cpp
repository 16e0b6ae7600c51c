#include "platform/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace bc {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

/// Extra margin beyond the agent radius: agents were seen closer to obstacles than their radius.
constexpr float kErodeMargin = 0.1f;
constexpr int kVertsPerPoly = 6;

/// Passes Recast's warnings and errors on; Recast logs nothing unless told where to.
class RecastLog : public rcContext {
 public:
  explicit RecastLog(const NavMeshBuilder::LogLine& log) : rcContext(true), log_(log) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS || !log_) return;
    log_("navigation: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0))));
  }

 private:
  const NavMeshBuilder::LogLine& log_;
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

/// The last mesh built in this process, by what it was built from. A level's check walks its
/// probes on a copy of the level just before the game loads the same level: the second build
/// takes these bytes instead of running Recast again. Recast gives the same bytes for the same
/// input, so the mesh is the one a build would make.
class LastBuild {
 public:
  static LastBuild& Get() {
    static LastBuild last;
    return last;
  }

  /// The mesh built from `key`, with the lines its build logged said again; null if not kept.
  NavMeshPtr Take(const std::string& key, const NavMeshBuilder::LogLine& log) {
    std::vector<std::string> lines;
    NavMeshPtr mesh;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (bytes_.empty() || key != key_) return nullptr;
      auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes_.size()), DT_ALLOC_PERM));
      if (!data) return nullptr;
      std::memcpy(data, bytes_.data(), bytes_.size());
      mesh.reset(dtAllocNavMesh());
      if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(bytes_.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
      }
      lines = lines_;
    }
    if (log)
      for (const std::string& l : lines) log(l);
    return mesh;
  }

  void Keep(std::string key, std::vector<unsigned char> bytes, std::vector<std::string> lines) {
    std::lock_guard<std::mutex> lock(mutex_);
    key_ = std::move(key);
    bytes_ = std::move(bytes);
    lines_ = std::move(lines);
  }

 private:
  std::mutex mutex_;
  std::string key_;
  std::vector<unsigned char> bytes_;
  std::vector<std::string> lines_;
};

template <class T>
void AppendBits(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

float Cross2(const Vec3& o, const Vec3& a, const Vec3& b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

/// Convex hull on the ground plane (x, z), counter-clockwise; monotone chain.
std::vector<Vec3> GroundHull(std::vector<Vec3> points) {
  std::sort(points.begin(), points.end(),
            [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  if (points.size() < 3) return points;
  std::vector<Vec3> hull(2 * points.size());
  std::size_t k = 0;
  for (const Vec3& p : points) {
    while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

}  // namespace

void NavMeshBuilder::AddWalkableQuad(const std::array<Vec3, 4>& c) {
  const float minUp = std::cos(settings_.agentMaxSlope * kDeg2Rad);
  for (const auto& tri : {std::array<Vec3, 3>{c[0], c[1], c[2]}, std::array<Vec3, 3>{c[0], c[2], c[3]}}) {
    Vec3 normal = glm::cross(tri[1] - tri[0], tri[2] - tri[0]);
    const float length = glm::length(normal);
    if (length <= 0.0f) continue;
    Triangle t{tri};
    // Recast reads a face as walkable only when it winds with its normal up.
    if (normal.y < 0.0f) {
      std::swap(t.v[1], t.v[2]);
      normal = -normal;
    }
    if (normal.y / length >= minUp) walkable_.push_back(t);
  }
}

void NavMeshBuilder::AddObstacleBox(const std::array<Vec3, 8>& corners) {
  Obstacle o;
  o.bottom = std::numeric_limits<float>::max();
  o.top = std::numeric_limits<float>::lowest();
  for (const Vec3& c : corners) {
    o.bottom = std::min(o.bottom, c.y);
    o.top = std::max(o.top, c.y);
  }
  o.footprint = GroundHull({corners.begin(), corners.end()});
  if (o.footprint.size() >= 3) obstacles_.push_back(std::move(o));
}

/// One run of the Recast pipeline; each stage is a step that logs and stops on failure.
class NavMeshBuilder::Job {
 public:
  Job(const NavMeshBuilder& in, const LogLine& log) : in_(in), s_(in.settings_), ctx_(log) {}

  /// The mesh, and in `bytes` the data it was made from.
  NavMeshPtr Run(std::string& error, std::vector<unsigned char>& bytes) {
    if (!Rasterise(error) || !Compact(error) || !Partition(error) || !Polygons(error)) return nullptr;
    return CreateMesh(error, bytes);
  }

 private:
  int Cells(float metres, float cell, bool up) const {
    return static_cast<int>(up ? std::ceil(metres / cell) : std::floor(metres / cell));
  }
  int WalkableHeight() const { return Cells(s_.agentHeight, s_.cellHeight, true); }
  int WalkableClimb() const { return Cells(s_.agentMaxClimb, s_.cellHeight, false); }

  void Bounds(float* bmin, float* bmax) const {
    for (int a = 0; a < 3; ++a) {
      bmin[a] = std::numeric_limits<float>::max();
      bmax[a] = std::numeric_limits<float>::lowest();
    }
    for (const Triangle& t : in_.walkable_)
      for (const Vec3& v : t.v)
        for (int a = 0; a < 3; ++a) {
          bmin[a] = std::min(bmin[a], v[a]);
          bmax[a] = std::max(bmax[a], v[a]);
        }
    // Room below the ground for the rasteriser and above it for an agent's height. The lowest
    // ground then lies half a cell into a voxel, whose top ends up half a cell above it (the mesh
    // drops that half cell again, see CreateMesh).
    bmin[1] -= s_.cellHeight * 2.5f;
    bmax[1] += s_.agentHeight + s_.cellHeight * 2.0f;
  }

  bool Rasterise(std::string& error) {
    Bounds(bmin_, bmax_);
    int width = 0, height = 0;
    rcCalcGridSize(bmin_, bmax_, s_.cellSize, &width, &height);
    if (width <= 0 || height <= 0) return Fail(error, "the walkable ground has no extent");
    if (static_cast<long long>(width) * height > 16'000'000)
      return Fail(error, "the walkable ground is too large for one mesh at this cell size (" + std::to_string(width) +
                             " x " + std::to_string(height) + " cells); raise cellSize");
    solid_.reset(rcAllocHeightfield());
    if (!solid_ || !rcCreateHeightfield(&ctx_, *solid_, width, height, bmin_, bmax_, s_.cellSize, s_.cellHeight))
      return Fail(error, "out of memory for the height field");
    const unsigned char area = RC_WALKABLE_AREA;
    for (const Triangle& t : in_.walkable_)
      if (!rcRasterizeTriangle(&ctx_, &t.v[0].x, &t.v[1].x, &t.v[2].x, area, *solid_, WalkableClimb()))
        return Fail(error, "rasterising the walkable ground failed");
    rcFilterLowHangingWalkableObstacles(&ctx_, WalkableClimb(), *solid_);
    rcFilterLedgeSpans(&ctx_, WalkableHeight(), WalkableClimb(), *solid_);
    rcFilterWalkableLowHeightSpans(&ctx_, WalkableHeight(), *solid_);
    return true;
  }

  bool Compact(std::string& error) {
    compact_.reset(rcAllocCompactHeightfield());
    if (!compact_ || !rcBuildCompactHeightfield(&ctx_, WalkableHeight(), WalkableClimb(), *solid_, *compact_))
      return Fail(error, "building the compact height field failed");
    solid_.reset();
    MarkObstacles();
    const int erode = Cells(s_.agentRadius + kErodeMargin, s_.cellSize, true);
    if (erode >= 255) return Fail(error, "agentRadius is too large for the cell size");
    if (!rcErodeWalkableArea(&ctx_, erode, *compact_)) return Fail(error, "eroding by the agent radius failed");
    return true;
  }

  /// Obstacles become holes before erosion, so that the mesh keeps the agent radius from them.
  /// Ground less than an agent's height below an obstacle is blocked too.
  void MarkObstacles() {
    for (const Obstacle& o : in_.obstacles_) {
      std::vector<float> verts;
      for (const Vec3& p : o.footprint) verts.insert(verts.end(), {p.x, o.bottom, p.z});
      rcMarkConvexPolyArea(&ctx_, verts.data(), static_cast<int>(o.footprint.size()), o.bottom - s_.agentHeight,
                           o.top, RC_NULL_AREA, *compact_);
    }
  }

  bool Partition(std::string& error) {
    constexpr int kMinRegionArea = 8 * 8;       // cells; smaller islands are dropped
    constexpr int kMergeRegionArea = 20 * 20;  // cells; smaller regions merge with neighbours
    if (!rcBuildDistanceField(&ctx_, *compact_)) return Fail(error, "building the distance field failed");
    if (!rcBuildRegions(&ctx_, *compact_, 0, kMinRegionArea, kMergeRegionArea))
      return Fail(error, "building regions failed");
    contours_.reset(rcAllocContourSet());
    const float maxError = 1.3f;
    const int maxEdge = Cells(12.0f, s_.cellSize, false);
    if (!contours_ || !rcBuildContours(&ctx_, *compact_, maxError, maxEdge, *contours_))
      return Fail(error, "building contours failed");
    if (contours_->nconts == 0)
      return Fail(error, "no walkable area is left after keeping agentRadius + 0.1 from edges and obstacles");
    return true;
  }

  bool Polygons(std::string& error) {
    polys_.reset(rcAllocPolyMesh());
    if (!polys_ || !rcBuildPolyMesh(&ctx_, *contours_, kVertsPerPoly, *polys_))
      return Fail(error, "building polygons failed");
    if (polys_->npolys == 0 || polys_->nverts >= 0xffff)
      return Fail(error, "the polygon mesh is empty or too large for one tile");
    detail_.reset(rcAllocPolyMeshDetail());
    if (!detail_ || !rcBuildPolyMeshDetail(&ctx_, *polys_, *compact_, s_.cellSize * 6.0f, s_.cellHeight, *detail_))
      return Fail(error, "building the height detail failed");
    for (int i = 0; i < polys_->npolys; ++i) polys_->flags[i] = polys_->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    return true;
  }

  NavMeshPtr CreateMesh(std::string& error, std::vector<unsigned char>& bytes) {
    dtNavMeshCreateParams p{};
    p.verts = polys_->verts;
    p.vertCount = polys_->nverts;
    p.polys = polys_->polys;
    p.polyAreas = polys_->areas;
    p.polyFlags = polys_->flags;
    p.polyCount = polys_->npolys;
    p.nvp = polys_->nvp;
    p.detailMeshes = detail_->meshes;
    p.detailVerts = detail_->verts;
    p.detailVertsCount = detail_->nverts;
    p.detailTris = detail_->tris;
    p.detailTriCount = detail_->ntris;
    p.walkableHeight = s_.agentHeight;
    p.walkableRadius = s_.agentRadius;
    p.walkableClimb = s_.agentMaxClimb;
    // Voxel tops stand up to a cell above the ground they came from; lowering the mesh by half a
    // cell puts agents' feet on flat ground within half a cell (exactly on the lowest ground).
    const float drop = s_.cellHeight * 0.5f;
    rcVcopy(p.bmin, polys_->bmin);
    rcVcopy(p.bmax, polys_->bmax);
    p.bmin[1] -= drop;
    p.bmax[1] -= drop;
    for (int i = 0; i < detail_->nverts; ++i) detail_->verts[i * 3 + 1] -= drop;
    p.cs = s_.cellSize;
    p.ch = s_.cellHeight;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
      Fail(error, "creating the mesh data failed");
      return nullptr;
    }
    bytes.assign(data, data + size);
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);  // the mesh owns the data only once init succeeds
      Fail(error, "initialising the mesh failed");
      return nullptr;
    }
    return mesh;
  }

  bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
  }

  const NavMeshBuilder& in_;
  const NavSettings& s_;
  RecastLog ctx_;
  float bmin_[3]{}, bmax_[3]{};
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid_;
  std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact_;
  std::unique_ptr<rcContourSet, ContoursDeleter> contours_;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys_;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail_;
};

NavMeshPtr NavMeshBuilder::Build(const LogLine& log, std::string& error) const {
  if (walkable_.empty()) {
    error = "the scene has no walkable ground";
    return nullptr;
  }
  const std::string key = Input();
  if (NavMeshPtr kept = LastBuild::Get().Take(key, log)) return kept;
  std::vector<std::string> lines;
  const LogLine keepLines = [&](std::string_view line) {
    lines.emplace_back(line);
    if (log) log(line);
  };
  Job job(*this, keepLines);
  std::vector<unsigned char> bytes;
  NavMeshPtr mesh = job.Run(error, bytes);
  if (mesh) LastBuild::Get().Keep(key, std::move(bytes), std::move(lines));
  return mesh;
}

std::string NavMeshBuilder::Input() const {
  // Everything the build reads, bit for bit; the crowd's size is not part of the mesh.
  std::string key;
  for (float f : {settings_.cellSize, settings_.cellHeight, settings_.agentHeight, settings_.agentRadius,
                  settings_.agentMaxClimb, settings_.agentMaxSlope, settings_.searchExtent.x, settings_.searchExtent.y,
                  settings_.searchExtent.z})
    AppendBits(key, f);
  AppendBits(key, walkable_.size());
  for (const Triangle& t : walkable_)
    for (const Vec3& v : t.v) AppendBits(key, v);
  AppendBits(key, obstacles_.size());
  for (const Obstacle& o : obstacles_) {
    AppendBits(key, o.footprint.size());
    for (const Vec3& v : o.footprint) AppendBits(key, v);
    AppendBits(key, o.bottom);
    AppendBits(key, o.top);
  }
  return key;
}

}  // namespace bc
