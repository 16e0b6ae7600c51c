#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Component.h"
#include "platform/Contract.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace bc {

class Engine;

/// An object of the scene: name, tag, active flag, transform and components. The engine owns it.
class SceneObject {
 public:
  SceneObject(Engine& engine, ObjectId id, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Engine& GetEngine() const { return engine_; }
  ObjectId Id() const { return id_; }
  /// Its creation number in the run (1, 2, ...): the id the trace names it by. Unlike Id(), never
  /// reused and independent of memory layout.
  long long CreationNumber() const { return creationNumber_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  /// The tag as a number: equal tags have equal numbers, within the whole program.
  std::uint32_t TagId() const { return tagId_; }
  /// The number of a tag (new tags get the next number).
  static std::uint32_t TagIdOf(const std::string& tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object; components below it get their enable or disable steps.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  /// Re-parents the object (nullptr: a root); keepWorld keeps its world position and rotation.
  void SetParent(SceneObject* parent, bool keepWorld = true);

  /// "/" then the names from the root down, e.g. "/Board/( 0, 0 )".
  std::string Path() const;
  /// A descendant by names separated by "/", or nullptr.
  SceneObject* FindChild(std::string_view relativePath) const;

  /// Marked for removal at the end of this frame (still live until then).
  bool IsBeingRemoved() const { return removing_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// The T this object is known to carry (the code that built it, or a level check, made sure):
  /// a missing one is a broken contract, reported in debug and sanitizer builds.
  template <class T>
  T& Require() const {
    T* found = GetComponent<T>();
    BC_EXPECT(found, MissingComponent(typeid(T)));
    return *found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// The first T on this object or its descendants, depth-first, own object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  /// Every T on this object and its descendants, depth-first, own object first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  /// Adds a component; its creation and enable steps run now if the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned), TypeIndexOf<T>(), HooksOf<T>());
    return raw;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Depth-first walk, own object first; `visit` returns false to stop. Inactive subtrees are
  /// skipped unless includeInactive.
  template <class F>
  bool VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (SceneObject* child : transform_.Children())
      if (!child->VisitSubtree(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Engine;
  /// "... carries no T", for a broken Require.
  std::string MissingComponent(const std::type_info& type) const;
  void Attach(std::unique_ptr<Component> component, std::size_t typeIndex, std::uint16_t hooks);
  void RefreshActiveInHierarchy();

  Engine& engine_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint32_t tagId_ = TagIdOf(tag_);
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool removing_ = false;
  bool keepAcrossLoads_ = false;
  std::uint32_t creationNumber_ = 0;  // fits beside the flags: no run makes four billion objects
  std::size_t storeIndex_ = 0;
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace bc
