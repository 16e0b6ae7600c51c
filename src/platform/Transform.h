#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Math.h"

namespace bc {

class SceneObject;

/// Position, rotation and scale of an object relative to its parent; world values are derived
/// and kept until this transform, an ancestor's or the parent changes.
class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  SceneObject* Owner() const { return owner_; }
  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// The n-th child, or nullptr when there is none.
  SceneObject* Child(int index) const;
  /// Index among the parent's children, or -1 for a root.
  int SiblingIndex() const;

  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { Assign(localPosition_, p); }
  void SetLocalRotation(const Quat& q) { Assign(localRotation_, q); }
  void SetLocalScale(const Vec3& s) { Assign(localScale_, s); }

  Vec3 Position() const { return Fresh().worldPosition_; }
  Quat Rotation() const { return Fresh().worldRotation_; }
  /// World scale as the product of the scales up the chain (exact without rotated non-uniform scale).
  Vec3 LossyScale() const { return Fresh().worldScale_; }
  /// Moves on whenever the world pose may have changed since it was last read: a reader that
  /// saw this number and then the pose has nothing new to read while the number stays.
  std::uint64_t WorldVersion() const { return version_; }
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Right() const { return Rotation() * kRight; }

  /// Moves by a world-space offset.
  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }
  /// Moves by an offset along the object's own axes.
  void TranslateLocal(const Vec3& ownAxesOffset) { SetPosition(Position() + Rotation() * ownAxesOffset); }
  /// Turns about the object's own axes by Euler angles in degrees.
  void Rotate(const Vec3& eulerDegrees) { SetRotation(Rotation() * EulerDegrees(eulerDegrees)); }

  Mat4 LocalToWorld() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

 private:
  friend class SceneObject;
  friend class Engine;
  /// This pose or its parent changed: the world values of this subtree are out of date.
  void MarkDirty();
  /// Writes a local value; the same bits again (an agent standing still) move nothing.
  template <class V>
  void Assign(V& local, const V& value) {
    if (std::memcmp(&local, &value, sizeof(V)) == 0) return;
    local = value;
    MarkDirty();
  }
  const Transform& Fresh() const {
    if (dirty_) Refresh();
    return *this;
  }
  void Refresh() const;

  SceneObject* owner_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  // World values as of the last read; a dirty transform's descendants are all dirty too.
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  mutable bool dirty_ = true;
  // Every descendant is dirty: marking this one dirty need not visit them. A zombie's parts are
  // read by nobody headless and stay dirty, so its moves no longer touch them. Cleared when a
  // child is refreshed (an ancestor further up is cleared when its own child is).
  mutable bool childrenDirty_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace bc
