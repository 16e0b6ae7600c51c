/*
 * Derives world poses from local ones on demand, and local ones from world ones in the setters. A
 * change marks the subtree dirty, and the next world read refreshes the parent chain as far up as
 * it is stale. Two flags let marking stop early, so both must be kept in step with the cached
 * values.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/SceneObject.h"

namespace bc {

SceneObject* Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!parent_) return -1;
  const auto& siblings = parent_->GetTransform().children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), owner_) - siblings.begin());
}

void Transform::MarkDirty() {
  if (dirty_) return;  // its descendants are dirty already
  dirty_ = true;
  ++version_;
  if (childrenDirty_) return;
  for (SceneObject* child : children_) child->GetTransform().MarkDirty();
  childrenDirty_ = true;
}

// The same sums as walking the chain each time, so cached and fresh values agree to the bit.
void Transform::Refresh() const {
  if (!parent_) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    const Transform& p = parent_->GetTransform().Fresh();
    worldPosition_ = p.worldPosition_ + p.worldRotation_ * (p.worldScale_ * localPosition_);
    worldRotation_ = p.worldRotation_ * localRotation_;
    worldScale_ = p.worldScale_ * localScale_;
    // This child is clean now, so the parent's next change must visit its children again;
    // otherwise this pose would stay stale.
    p.childrenDirty_ = false;
  }
  dirty_ = false;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const Vec3 here = Rotation() * (LossyScale() * local);
  return Position() + here;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Vec3 scale = LossyScale();
  // A flattened axis divides by 1, not 0: with scale (2, 0, 1) and no rotation, an offset of (4,
  // 3, 5) gives (2, 3, 5).
  const Vec3 safe(scale.x != 0.0f ? scale.x : 1.0f, scale.y != 0.0f ? scale.y : 1.0f,
                  scale.z != 0.0f ? scale.z : 1.0f);
  return (glm::inverse(Rotation()) * (world - Position())) / safe;
}

void Transform::SetPosition(const Vec3& world) {
  Assign(localPosition_, parent_ ? parent_->GetTransform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
  // Solves world = parent * local for local; normalizing keeps rounding error from building up.
  Assign(localRotation_, parent_ ? glm::normalize(glm::inverse(parent_->GetTransform().Rotation()) * world) : world);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = glm::mat4_cast(Rotation());
  const Vec3 s = LossyScale();
  // Scaling the rotation's columns applies scale before rotation, as TransformPoint does.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(Position(), 1.0f);
  return m;
}

}  // namespace bc
