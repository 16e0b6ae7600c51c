#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Ref.h"

namespace bc {

class Engine;
class SceneObject;
class Transform;
struct ClassInfo;

std::size_t NextTypeIndex();
/// A dense number for each component class, used by the per-class lists of live components.
template <class T>
std::size_t TypeIndexOf() {
  static const std::size_t index = NextTypeIndex();
  return index;
}

/// Bits for the steps and notices of Behaviour that a component's class has (overrides): the
/// engine walks a step's list of behaviours and hands a contact to a component only where its
/// class has the step or notice. Plain components have none.
struct HookBits {
  static constexpr std::uint16_t physicsStep = 1u << 0;
  static constexpr std::uint16_t frame = 1u << 1;
  static constexpr std::uint16_t afterFrame = 1u << 2;
  static constexpr std::uint16_t triggerEnter = 1u << 3;
  static constexpr std::uint16_t triggerStay = 1u << 4;
  static constexpr std::uint16_t triggerExit = 1u << 5;
  static constexpr std::uint16_t collisionStart = 1u << 6;
};

/// Anything attached to a scene object. Platform components (colliders, bodies, UI, ...) use the
/// lifecycle hooks; game logic derives from Behaviour, which adds the frame steps.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* Object() const { return object_; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  /// Components with an enabled flag take part only while it is on and their object is active.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

  /// Whether the component's class has the step or notice `bit` (of HookBits).
  bool HasHook(std::uint16_t bit) const { return (hooks_ & bit) != 0; }

  /// The registered class, or nullptr for a class that was never registered (test doubles).
  const ClassInfo* Class() const;

  /// Creation: once, when the object is first active (designer values are already set).
  virtual void OnCreate() {}
  /// Enable and disable: when the component starts or stops taking part.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Destroy: once, when the object is removed, after its disable step.
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Registry;
  SceneObject* object_ = nullptr;
  std::size_t typeIndex_ = 0;
  std::size_t classListIndex_ = 0;
  long long createdFrame_ = 0;
  std::uint16_t hooks_ = 0;  // of HookBits
  bool enabled_ = true;
  bool created_ = false;   // creation step has run
  bool enableCalled_ = false;  // enable step ran without its disable step since
};

}  // namespace bc
