#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace bc {

class Collider;

/// Two colliders touching in a physics step.
struct ContactPair {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;  ///< at least one of them is a trigger volume
  Vec3 point{0.0f};
  Vec3 normal{0.0f};     ///< from b towards a
};

/// Turns each step's set of touching pairs into notices: trigger exit, enter and stay, and
/// collision start for solid pairs, delivered to the enabled behaviours of both objects.
class ContactTracker {
 public:
  /// `registered` tells whether a collider still takes part (a handler may switch one off).
  explicit ContactTracker(std::function<bool(const Collider&)> registered) : registered_(std::move(registered)) {}

  /// This step's touching pairs (any order, duplicates allowed): diffs them against the last
  /// step's and delivers exits, then enters, then stays, then collision starts, each in pair order.
  void Update(const std::vector<ContactPair>& touching);
  /// The collider leaves (disabled, hidden or removed): its trigger pairs end now, with an exit to
  /// both sides (not to an object on its way out).
  void Forget(const Collider& collider);
  std::size_t PairCount() const { return pairs_.size(); }

 private:
  struct Key {
    std::uint64_t first, second;
    bool trigger;
    auto operator<=>(const Key&) const = default;
  };
  struct Tracked {
    ContactPair pair;
    bool announced = false;  // its enter went out: an exit is owed
  };
  using Pairs = std::vector<std::pair<Key, Tracked>>;  // sorted by key, each key once
  static Key KeyOf(const ContactPair& pair);
  static Pairs::iterator Find(Pairs& pairs, const Key& key);
  void Announce(const Key& key);

  std::function<bool(const Collider&)> registered_;
  // A sorted vector, not a map: a thousand zombies at the wall make a thousand pairs each step,
  // and the step's set is built anew every time.
  Pairs pairs_;
};

}  // namespace bc
