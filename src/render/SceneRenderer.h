#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"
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
};

/// Draws the collected shapes, lit by a sun and the sky and fading into the sky with distance:
/// one instanced draw call per unit mesh and level of detail, however many objects there are.
/// Round shapes small on screen for their distance are drawn with fewer triangles: with a
/// software renderer a horde of full spheres costs more than every pixel of the frame.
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

  GpuMesh Upload(const MeshData& mesh) const;
  void DrawGroup(GpuMesh& mesh, const std::vector<ShapeInstance>& instances);
  /// Splits one kind's instances by their distance from the eye into near_ and far_.
  void SplitByDistance(const std::vector<ShapeInstance>& instances, const Vec3& eye);

  GlProgram program_;
  std::array<GpuMesh, kMeshKindCount> meshes_{};
  std::array<GpuMesh, kMeshKindCount> coarseMeshes_{};
  std::vector<GpuInstance> staging_;
  std::vector<ShapeInstance> near_, far_;
};

}  // namespace bc
