#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "render/DrawDetail.h"
#include "render/GlProgram.h"
#include "render/PrimitiveGeometry.h"
#include "render/ShapeCollector.h"

namespace bc {

/// Where the scene is seen from and the colour of the sky behind it.
struct SceneView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 eye{0.0f};
  Vec3 sky{0.45f, 0.62f, 0.8f};
  float pixelsHigh = 960.0f;  ///< the height of what is drawn into, for the size of shapes on it
};

/// Draws the collected shapes, lit by a sun and the sky and fading into the sky with distance:
/// one draw call for the boxes and one for the round shapes, each a mesh placed in the world on
/// the processor, and one instanced call for the planes, however many objects there are.
/// Round shapes are drawn with fewer triangles the smaller they are on the screen, and shapes
/// wholly outside the view are not drawn at all (DrawDetail.h). The sun casts shadows from one
/// depth map over the near part of the view (SunShadow.h), drawn first from the casters alone at
/// their coarsest; marks less than opaque are blended over the ground after the rest.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Needs a current GL 3.3 context; false with the reason in `error`.
  bool Init(std::string& error);
  /// Places and sorts the shapes in view for the next Draw, which must be given the same
  /// shapes and view; draws nothing (work of the processor alone, done while the renderer still
  /// shades the frame before). Draw stages them itself when nothing was staged.
  void Stage(const ShapeCollector& shapes, const SceneView& view);
  void Draw(const ShapeCollector& shapes, const SceneView& view);

 private:
  struct GpuMesh {
    unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
    int indexCount = 0;
    long instanceBytes = 0;  ///< storage of the instance buffer (of the vertex buffer, for a placed mesh)
  };
  /// Per instance: model matrix and colour (with its opacity, read only by marks on the ground).
  struct GpuInstance {
    float model[16];
    float color[4];
  };
  /// What a mesh's instances carry: colour for the lit scene (opacity too for the marks), or only
  /// the model matrix for the sun's depth map.
  enum class InstanceLayout { lit, withAlpha, sunOnly };

  /// Texels along each side of the sun's depth map, and how far from the eye it reaches.
  static constexpr int kShadowMapSide = 512;
  static constexpr float kShadowReach = 20.0f;
  /// The map is redrawn every this many frames (pieces and zombies move a few millimetres a frame).
  static constexpr std::size_t kShadowMapEvery = 2;

  /// A box's corner placed in the world, with the box's colour.
  struct PlacedCorner {
    float position[3];
    float color[3];
  };
  static constexpr std::size_t kBoxCorners = 8, kBoxIndices = 36;
  /// A round shape's vertex placed in the world, with its normal there and the shape's colour.
  struct PlacedVertex {
    float position[3];
    float normal[3];
    float color[3];
  };

  GpuMesh Upload(const MeshData& mesh) const;
  /// The mesh's vertex and index buffers alone, without a vertex array.
  GpuMesh UploadBuffers(const MeshData& mesh) const;
  /// Another vertex array over a mesh's vertices, with an instance buffer of its own.
  GpuMesh ShareVertices(const GpuMesh& source, InstanceLayout layout) const;
  /// One kind's shapes in view: round ones placed at the detail each is drawn with, opaque planes
  /// into groundPlanes_ and those less than opaque into decals_.
  void Sort(MeshKind kind, const std::vector<ShapeInstance>& instances, const SceneView& view);
  template <typename Instance>
  void DrawGroup(GpuMesh& mesh, const std::vector<Instance>& instances);
  /// The casters seen from the sun into one of its depth maps; the target and viewport are kept.
  void DrawShadowMap(const ShapeCollector& shapes, const Mat4& sun, std::size_t map);
  void DrawDecals();
  void MakePlacedBoxes();
  /// The boxes in view as one mesh: each box's eight corners placed by its model matrix.
  void PlaceBoxes(const std::vector<ShapeInstance>& instances, const SceneView& view);
  void DrawPlacedBoxes();
  void MakePlacedRounds();
  /// One round shape's mesh placed by its model matrix, onto the round shapes' mesh of this frame.
  void PlaceRound(const MeshData& mesh, const Mat4& model, const Vec3& color);
  void DrawPlacedRounds();
  void MakeShadowMap();
  void ClearShadowMaps();
  static void HighestFirst(std::vector<GpuInstance>& planes);

  /// A gradient from the horizon's colour to a deeper zenith behind everything.
  void DrawSky(const SceneView& view);
  /// Tileable noise (stb_perlin) that gives the ground its grain.
  void MakeGroundTexture();

  GlProgram rounds_;   ///< round shapes, placed
  GlProgram boxes_;    ///< boxes, placed
  GlProgram ground_;   ///< planes on the ground
  GlProgram decal_;    ///< marks blended over the ground
  GlProgram shadow_;
  GlProgram sky_;
  /// Two depth maps of the sun by turns: a frame is lit by the map the frame before drew, while it
  /// draws the other, so the software renderer never waits for a map it is still filling.
  std::array<unsigned, 2> shadowTargets_{}, shadowMaps_{};
  std::array<Mat4, 2> sunMatrices_{Mat4(1.0f), Mat4(1.0f)};
  std::size_t frames_ = 0;
  std::size_t latestMap_ = 0;  ///< the map drawn last, which lights the next frame
  unsigned skyVao_ = 0;
  unsigned groundTexture_ = 0;
  /// On the GPU, drawn instanced: the plane, and each round kind at its coarsest (whose vertices
  /// the sun's map shares). Boxes and round shapes in the scene are placed each frame instead.
  std::array<GpuMesh, kMeshKindCount> meshes_{};
  std::array<GpuMesh, kMeshKindCount> shadowMeshes_{};  ///< the coarsest of each, for the sun
  GpuMesh decalMesh_;                                    ///< the plane, for marks on the ground
  GpuMesh sunBox_;                                       ///< the box of eight corners' buffers
  std::vector<GpuInstance> decals_;
  bool staged_ = false;  ///< what the next Draw shows is placed and sorted
  std::vector<Mat4> sunStaging_;
  std::array<Vec3, kBoxCorners> boxCorners_{};
  std::array<std::uint32_t, kBoxIndices> boxIndices_{};
  GpuMesh placedBoxes_;  ///< its index buffer holds indexedBoxes_ boxes' triangles
  std::size_t indexedBoxes_ = 0;
  std::vector<PlacedCorner> placedCorners_;
  /// Each round kind's mesh at each detail, placed on the processor.
  std::array<std::array<MeshData, kDetailCount>, kMeshKindCount> roundMeshes_;
  GpuMesh placedRounds_;
  long roundIndexBytes_ = 0;  ///< storage of placedRounds_' index buffer
  std::vector<PlacedVertex> roundVertices_;
  std::vector<std::uint32_t> roundIndices_;
  std::vector<GpuInstance> groundPlanes_;  ///< opaque planes, highest first
};

}  // namespace bc
