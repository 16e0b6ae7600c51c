/*
 * Implements the scene object's tags, active state, place in the hierarchy and lookup by path.
 * Parent and child links live in the objects' transforms, and SetParent changes both ends
 * together. Changes of active state or parent are reported to the engine through
 * ObjectActiveChanged, and new components are handed to it for attaching.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/Contract.h"
#include "platform/Engine.h"

namespace bc {

std::uint32_t SceneObject::TagIdOf(const std::string& tag) {
  // One numbering for the program, which only grows: engines on several threads share it.
  static std::mutex lock;
  static std::unordered_map<std::string, std::uint32_t> ids;  // for finding only, never walked
  const std::lock_guard<std::mutex> hold(lock);
  // The size is read before the insertion, so the first tag gets 0 and the next new one 1; a known
  // tag keeps its number.
  return ids.try_emplace(tag, static_cast<std::uint32_t>(ids.size())).first->second;
}

void SceneObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
  // Must follow every change of tag_, or the number would still stand for the old tag.
  tagId_ = TagIdOf(tag_);
}

HandleTarget HandleOf(const SceneObject* object) {
  if (!object) return {};
  return {object->Id(), &object->GetEngine().Objects()};
}
HandleTarget HandleOf(const Component* component) { return HandleOf(component ? component->Object() : nullptr); }

SceneObject::SceneObject(Engine& engine, ObjectId id, std::string name)
    : engine_(engine), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  // Setting the same value again returns here, so the engine hears only of real changes.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.ObjectActiveChanged(*this, true);
}

// Reads the parent's stored result rather than walking up to the root, so a parent must be
// refreshed before its children.
void SceneObject::RefreshActiveInHierarchy() {
  SceneObject* parent = transform_.parent_;
  activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == transform_.parent_ || parent == this) return;
  BC_EXPECT(!parent || &parent->engine_ == &engine_,
            Path() + " was put under " + parent->Path() + ", an object of another engine");
  for (SceneObject* p = parent; p; p = p->transform_.parent_)
    if (p == this) return;  // would make a cycle
  // The world values are taken before the links change, while they still reflect the old parent.
  const Vec3 worldPos = transform_.Position();
  const Quat worldRot = transform_.Rotation();
  const Vec3 worldScale = transform_.LossyScale();
  if (SceneObject* old = transform_.parent_) {
    auto& siblings = old->transform_.children_;
    // Relies on the old parent listing this object: erasing at end() would be undefined. The other
    // siblings keep their order.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  transform_.parent_ = parent;
  if (parent) parent->transform_.children_.push_back(this);
  transform_.MarkDirty();
  // Without keepWorld the local values stay as they are and now count relative to the new parent.
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const Vec3 ps = parent ? parent->transform_.LossyScale() : Vec3(1.0f);
    // Divides out the parent's scale per axis: world scale 6 under a parent of 2 gives local 3.
    // Where the parent's scale is 0, the world value is used as it stands, avoiding a division by
    // zero.
    transform_.localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                  ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                  ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    // Needed again because localScale_ was written directly.
    transform_.MarkDirty();
  }
  engine_.ObjectActiveChanged(*this, false);
}

std::string SceneObject::Path() const {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = this; o; o = o->transform_.parent_) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "/" + (*it)->name_;
  return path;
}

// An empty path gives the object itself. Each step takes the first child with the name and never
// goes back to try a later sibling of the same name, so "A/B" fails if only the second "A" holds a
// "B".
SceneObject* SceneObject::FindChild(std::string_view relativePath) const {
  const SceneObject* at = this;
  while (!relativePath.empty()) {
    const std::size_t slash = relativePath.find('/');
    const std::string_view name = relativePath.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* child : at->transform_.children_)
      if (child->name_ == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::MissingComponent(const std::type_info& type) const {
  return Path() + " carries no " + contract::TypeName(type) +
         ", which the code here needs; check for it (GetComponent) where it may be missing";
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::size_t typeIndex, std::uint16_t hooks) {
  engine_.AttachComponent(*this, std::move(component), typeIndex, hooks);
}

}  // namespace bc
