#pragma once
#include <cstdint>
#include <vector>

#include "platform/Contract.h"

namespace bc {

class SceneObject;
class Component;

/// Identity of a scene object: a slot and the generation the slot had when the object was made.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no object
  bool operator==(const ObjectId&) const = default;
};

/// Process-wide table of object slots; a slot's generation moves on when its object is removed,
/// so every handle to the old object tests empty from then on.
class ObjectTable {
 public:
  static ObjectTable& Get();
  ObjectId Acquire();
  void Release(ObjectId id);
  bool IsAlive(ObjectId id) const {
    return id.generation != 0 && id.index < generations_.size() && generations_[id.index] == id.generation;
  }

 private:
  std::vector<std::uint32_t> generations_;
  std::vector<std::uint32_t> free_;
};

ObjectId IdOf(const SceneObject* object);
ObjectId IdOf(const Component* component);

/// Weak handle to a scene object or to a component on one. Tests empty once the object is removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? IdOf(target) : ObjectId{}), ptr_(target) {}
  template <class U>
  Ref(const Ref<U>& other) : id_(other.Id()), ptr_(other.Raw()) {}

  T* Get() const { return ObjectTable::Get().IsAlive(id_) ? ptr_ : nullptr; }
  /// The target, which must be there: test the handle (or use Get) where it may be empty.
  T* operator->() const { return Required(); }
  T& operator*() const { return *Required(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

  ObjectId Id() const { return id_; }
  T* Raw() const { return ptr_; }

 private:
  T* Required() const {
    T* target = Get();
    BC_EXPECT(target, "an empty handle was followed: its object was removed, or it was never set");
    return target;
  }

  ObjectId id_{};
  T* ptr_ = nullptr;
};

}  // namespace bc
