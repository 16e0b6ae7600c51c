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
/// one instanced draw call per unit mesh, however many objects there are.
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
  };
  /// Per instance: model matrix, normal matrix, colour.
  struct GpuInstance {
    float model[16];
    float normal[9];
    float color[3];
  };

  GpuMesh Upload(const MeshData& mesh) const;
  void DrawGroup(GpuMesh& mesh, const std::vector<ShapeInstance>& instances);

  GlProgram program_;
  std::array<GpuMesh, kMeshKindCount> meshes_{};
  std::vector<GpuInstance> staging_;
};

}  // namespace bc
