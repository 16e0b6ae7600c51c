#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "render/DrawDetail.h"
#include "render/GlProgram.h"
#include "render/ShapeCollector.h"

namespace bc {

struct MeshData;

/// Where the scene is seen from and the colour of the sky behind it.
struct SceneView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 eye{0.0f};
  Vec3 sky{0.45f, 0.62f, 0.8f};
  float pixelsHigh = 960.0f;  ///< the height of what is drawn into, for the size of shapes on it
};

/// Draws the collected shapes, lit by a sun and the sky and fading into the sky with distance:
/// one instanced draw call per unit mesh and level of detail, however many objects there are.
/// Round shapes are drawn with fewer triangles the smaller they are on the screen, and shapes
/// wholly outside the view are not drawn at all (DrawDetail.h).
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Needs a current GL 3.3 context; false with the reason in `error`.
  bool Init(std::string& error);
  void Draw(const ShapeCollector& shapes, const SceneView& view);

 private:
  struct GpuMesh {
    unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
    int indexCount = 0;
    long instanceBytes = 0;  ///< storage of the instance buffer
  };
  /// Per instance: model matrix, normal matrix, colour.
  struct GpuInstance {
    float model[16];
    float normal[9];
    float color[3];
  };

  using PerDetail = std::array<std::vector<GpuInstance>, kDetailCount>;

  GpuMesh Upload(const MeshData& mesh) const;
  /// One kind's instances in view, by the detail each is drawn with, into staging_.
  void Sort(MeshKind kind, const std::vector<ShapeInstance>& instances, const SceneView& view);
  void DrawGroup(GpuMesh& mesh, const std::vector<GpuInstance>& instances);
  static void HighestFirst(std::vector<GpuInstance>& planes);

  /// A gradient from the horizon's colour to a deeper zenith behind everything.
  void DrawSky(const SceneView& view);
  /// Tileable noise (stb_perlin) that gives the ground its grain.
  void MakeGroundTexture();

  GlProgram program_;
  GlProgram sky_;
  unsigned skyVao_ = 0;
  unsigned groundTexture_ = 0;
  /// Every kind's full mesh; round kinds also have their coarser ones.
  std::array<std::array<GpuMesh, kDetailCount>, kMeshKindCount> meshes_{};
  PerDetail staging_;
};

}  // namespace bc
