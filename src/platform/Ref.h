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

/// One engine's table of object slots; a slot's generation moves on when its object is removed,
/// so every handle to the old object tests empty from then on. An engine leases a table for its
/// lifetime and hands it back with every slot free; tables are never freed, so a handle that
/// outlives its engine still tests empty.
class ObjectTable {
 public:
  /// A table with every slot free, for a new engine.
  static ObjectTable& Lease();
  /// Gives back a table that no object of its engine uses any more.
  static void Return(ObjectTable& table);
  /// The table of handles that never had a target: it has no slots.
  static const ObjectTable& None() { return none_; }

  ObjectId Acquire();
  void Release(ObjectId id);
  bool IsAlive(ObjectId id) const {
    return id.generation != 0 && id.index < generations_.size() && generations_[id.index] == id.generation;
  }

 private:
  static const ObjectTable none_;
  std::vector<std::uint32_t> generations_;
  std::vector<std::uint32_t> free_;
};
// Made before any code runs, so handles made while the program starts up find it too.
#if defined(__EMSCRIPTEN__)
// The browser build's C++ library has no constexpr std::vector yet; an empty one is all zeros,
// which the table already is before any code runs, so the order of start-up still cannot bite.
inline const ObjectTable ObjectTable::none_{};
#else
inline constinit const ObjectTable ObjectTable::none_{};
#endif

/// Where a handle to an object or a component finds out whether its target still lives.
struct HandleTarget {
  ObjectId id;
  const ObjectTable* table = &ObjectTable::None();
};
HandleTarget HandleOf(const SceneObject* object);
HandleTarget HandleOf(const Component* component);

/// Weak handle to a scene object or to a component on one. Tests empty once the object is removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : Ref(HandleOf(target), target) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(HandleTarget{other.Id(), &other.Table()}, other.Raw()) {}

  T* Get() const { return table_->IsAlive(id_) ? ptr_ : nullptr; }
  /// The target, which must be there: test the handle (or use Get) where it may be empty.
  T* operator->() const { return Required(); }
  T& operator*() const { return *Required(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

  ObjectId Id() const { return id_; }
  const ObjectTable& Table() const { return *table_; }
  T* Raw() const { return ptr_; }

 private:
  Ref(HandleTarget target, T* ptr) : id_(target.id), table_(target.table), ptr_(ptr) {}

  T* Required() const {
    T* target = Get();
    BC_EXPECT(target, "an empty handle was followed: its object was removed, or it was never set");
    return target;
  }

  ObjectId id_{};
  const ObjectTable* table_ = &ObjectTable::None();
  T* ptr_ = nullptr;
};

}  // namespace bc
