#pragma once
#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace bc {

class Engine;
class SceneObject;
class Shape;

/// The unit meshes that shapes are drawn with; a capsule is a cylinder and two spheres.
enum class MeshKind : int { box, sphere, cylinder, cone, plane };
inline constexpr std::size_t kMeshKindCount = 5;

/// One primitive to draw: the unit mesh's model matrix and its colour. A plane less than opaque
/// is a mark laid on the ground (a splat, a scorch), blended over what lies under it.
struct ShapeInstance {
  Mat4 model{1.0f};
  Vec3 color{1.0f};
  float alpha = 1.0f;
};

/// Gathers what a frame draws from the scene's shapes, grouped by unit mesh so that each group
/// is one instanced draw call. Models carrying an animator are posed by its state; a tutorial
/// hand also gets an arrow for its swipe.
class ShapeCollector {
 public:
  /// Every enabled shape on an active object, in creation order within each group. The shapes
  /// of `pickedUp` and its children are drawn raised and a little larger, as if held up.
  void Collect(const Engine& engine, const SceneObject* pickedUp = nullptr);

  /// How high above its place a held piece is drawn, and how much larger.
  static constexpr float kPickUpLift = 0.5f;
  static constexpr float kPickUpScale = 1.3f;
  const std::vector<ShapeInstance>& Instances(MeshKind kind) const {
    return byKind_[static_cast<std::size_t>(kind)];
  }
  /// What casts a shadow in the sun, by unit mesh: the scene's own shapes (not the ground, nor the
  /// effects added after Collect), with a model's stand-ins for its parts (a zombie is one box).
  const std::vector<Mat4>& Casters(MeshKind kind) const { return casters_[static_cast<std::size_t>(kind)]; }
  std::size_t Total() const;

  /// The object's world matrix with the pose of every animator on it and above it.
  Mat4 PosedWorld(const SceneObject& object);

  /// Drawing-only moves (a piece's landing bounce): each object and everything under it is drawn
  /// this far from where it is, from the next Collect on. The objects themselves are untouched.
  void SetNudges(std::unordered_map<const SceneObject*, Vec3> nudges) { nudges_ = std::move(nudges); }
  /// What an object and its children draw now, by unit mesh (for effects that outlive it).
  std::vector<std::pair<MeshKind, ShapeInstance>> ShapesOf(const SceneObject& root);
  /// Where the eye is, for models drawn by their distance from it (set before Collect).
  void SetViewer(Vec3 eye) { eye_ = eye; }
  /// One more instance for this frame (an effect), after Collect.
  void AddExtra(MeshKind kind, const ShapeInstance& instance) { byKind_[static_cast<std::size_t>(kind)].push_back(instance); }
  /// One more shape of the scene, casting a shadow like those Collect finds (not for the ground).
  void AddSolid(MeshKind kind, const Mat4& model, const Vec3& color) { Push(kind, model, color); }

 private:
  void AddShape(const Shape& shape, const Mat4& world);
  /// A flat arrow on the board under a tutorial hand, showing the way its swipe goes.
  void AddSwipeArrow(const SceneObject& hand, Vec3 direction);
  /// A shape of the scene: drawn, and casting a shadow unless it is flat on the ground.
  void Push(MeshKind kind, const Mat4& model, const Vec3& color) {
    byKind_[static_cast<std::size_t>(kind)].push_back({model, color});
    if (kind != MeshKind::plane) casters_[static_cast<std::size_t>(kind)].push_back(model);
  }

  std::array<std::vector<ShapeInstance>, kMeshKindCount> byKind_;
  std::array<std::vector<Mat4>, kMeshKindCount> casters_;
  std::vector<std::pair<MeshKind, Mat4>> modelCasters_;  // one model's, reused
  std::unordered_map<const SceneObject*, Mat4> worldCache_;  // for one Collect
  const SceneObject* pickedUp_ = nullptr;                     // for one Collect
  std::unordered_map<const SceneObject*, Vec3> nudges_;
  std::vector<std::pair<MeshKind, ShapeInstance>> modelParts_;  // one model's, reused
  Vec3 eye_{0.0f};
  float wallDamage_ = 0.0f;  // for one Collect: 1 - the wall's health fraction
};

}  // namespace bc
