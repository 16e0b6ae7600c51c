/*
 * Turns the touching pairs of each physics step into trigger and collision notices by comparing
 * them with the pairs kept from the last step. Update builds a sorted set of keyed pairs, queues
 * the differences, makes the new set current and then calls the handlers. Forget ends the pairs of
 * one collider at once, also when a handler causes it in the middle of an Update. Both share
 * pairs_, whose announced flag records that an enter went out, so that the matching exit is sent
 * once and not before its enter.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace bc {

namespace {

/// The object's started, enabled behaviours whose class has the notice `hook`; only behaviours
/// have hooks.
template <class F>
void ForEachListener(SceneObject* object, std::uint16_t hook, F&& deliver) {
  if (!object) return;
  const auto& components = object->Components();
  // Handlers may add components; walk by index.
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!components[i]->HasHook(hook)) continue;
    auto* b = static_cast<Behaviour*>(components[i].get());
    // Checked at the moment of delivery, so a behaviour disabled by an earlier handler in this
    // same walk gets nothing.
    if (b->HasStarted() && b->IsActiveAndEnabled()) deliver(*b);
  }
}

/// Marked for removal itself or through an ancestor.
bool LeavingScene(const SceneObject* object) {
  // Starts with the object itself and climbs the parents, because removing an ancestor takes the
  // whole branch along. A null object counts as not leaving.
  for (; object; object = object->GetTransform().Parent())
    if (object->IsBeingRemoved()) return true;
  return false;
}

enum class TriggerNotice { enter, stay, exit };

std::uint16_t HookOf(TriggerNotice notice) {
  switch (notice) {
    case TriggerNotice::enter: return HookBits::triggerEnter;
    case TriggerNotice::stay: return HookBits::triggerStay;
    case TriggerNotice::exit: return HookBits::triggerExit;
  }
  return 0;
}

void DeliverTrigger(TriggerNotice notice, Collider& own, Collider& other) {
  ForEachListener(own.Object(), HookOf(notice), [&](Behaviour& b) {
    switch (notice) {
      case TriggerNotice::enter: b.OnTriggerEnter(other); break;
      case TriggerNotice::stay: b.OnTriggerStay(other); break;
      case TriggerNotice::exit: b.OnTriggerExit(other); break;
    }
  });
}

void DeliverTriggerBoth(TriggerNotice notice, const ContactPair& p) {
  DeliverTrigger(notice, *p.a, *p.b);
  DeliverTrigger(notice, *p.b, *p.a);
}

// The stored normal points from b towards a, which is already "other to this" for a's side; b's
// side needs it negated.
void DeliverCollisionStart(const ContactPair& p) {
  Collision seenByA{p.b->Object(), p.b, p.a, p.point, p.normal};
  ForEachListener(p.a->Object(), HookBits::collisionStart, [&](Behaviour& b) { b.OnCollisionStart(seenByA); });
  Collision seenByB{p.a->Object(), p.a, p.b, p.point, -p.normal};
  ForEachListener(p.b->Object(), HookBits::collisionStart, [&](Behaviour& b) { b.OnCollisionStart(seenByB); });
}

}  // namespace

// The smaller serial goes first, so serials 7 and 3 give {3, 7} whichever way the pair was
// reported. The trigger flag is part of the key: a trigger pair that turns solid ends as one pair
// with an exit and begins as another with a collision start.
ContactTracker::Key ContactTracker::KeyOf(const ContactPair& pair) {
  const std::uint64_t a = pair.a->Serial(), b = pair.b->Serial();
  return {std::min(a, b), std::max(a, b), pair.trigger};
}

// Binary search, valid only while the vector is sorted by key. lower_bound gives the first key not
// below the wanted one, so equality still has to be tested.
ContactTracker::Pairs::iterator ContactTracker::Find(Pairs& pairs, const Key& key) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                             [](const std::pair<Key, Tracked>& p, const Key& k) { return p.first < k; });
  return it != pairs.end() && it->first == key ? it : pairs.end();
}

void ContactTracker::Update(const std::vector<ContactPair>& touching) {
  Pairs now;
  now.reserve(touching.size());
  for (const ContactPair& p : touching) {
    ContactPair ordered = p;
    if (p.a->Serial() > p.b->Serial()) {
      std::swap(ordered.a, ordered.b);
      // Swapping the colliders reverses the meaning of "from b towards a", so the normal turns
      // with them.
      ordered.normal = -ordered.normal;
    }
    now.emplace_back(KeyOf(ordered), Tracked{ordered, false});
  }
  // The first report of a pair stands, as it did when the set was a map filled in this order.
  std::stable_sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  // unique drops only neighbouring repeats, so it relies on the sort above. With duplicates left
  // in, a pair would be announced more than once in a step.
  now.erase(std::unique(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
            now.end());
  // The queues hold copies of the pairs, since handlers can change pairs_ through Forget while the
  // queues are being delivered.
  std::vector<ContactPair> exits, stays, starts;
  std::vector<std::pair<Key, ContactPair>> enters;
  // A pair whose enter was never delivered owes no exit. Pairs queued here are absent from the new
  // set, so a later Forget cannot send their exit a second time.
  for (const auto& [key, tracked] : pairs_)
    if (key.trigger && tracked.announced && Find(now, key) == now.end()) exits.push_back(tracked.pair);
  for (auto& [key, tracked] : now) {
    auto before = Find(pairs_, key);
    const bool isNew = before == pairs_.end();
    if (!key.trigger) {
      if (isNew) starts.push_back(tracked.pair);
      continue;
    }
    // A new trigger pair is queued as both enter and stay, so its first step delivers both. A
    // continuing pair must inherit the flag, or its exit would be lost later.
    if (isNew) enters.emplace_back(key, tracked.pair);
    else tracked.announced = before->second.announced;
    stays.push_back(tracked.pair);
  }
  // The new set stands before any handler runs: a handler that switches a collider off ends its
  // pairs through Forget, and the notices still queued for them are dropped below.
  pairs_ = std::move(now);
  auto live = [&](const ContactPair& p) { return registered_(*p.a) && registered_(*p.b); };
  for (const ContactPair& p : exits) DeliverTriggerBoth(TriggerNotice::exit, p);
  for (const auto& [key, p] : enters)
    if (live(p)) {
      // Marked before the handlers run: if one of them switches a collider off, Forget must find
      // the flag set to send the exit.
      Announce(key);
      DeliverTriggerBoth(TriggerNotice::enter, p);
    }
  for (const ContactPair& p : stays)
    if (live(p)) DeliverTriggerBoth(TriggerNotice::stay, p);
  for (const ContactPair& p : starts)
    if (live(p)) DeliverCollisionStart(p);
}

void ContactTracker::Announce(const Key& key) {
  if (auto it = Find(pairs_, key); it != pairs_.end()) it->second.announced = true;
}

// Entries are erased first and the exits sent afterwards from a local list, so a handler may call
// Forget again without disturbing the erase. Solid pairs go without a notice; if the collider
// comes back and touches again, the pair counts as new and starts again.
void ContactTracker::Forget(const Collider& collider) {
  std::vector<ContactPair> ended;
  std::erase_if(pairs_, [&](const std::pair<Key, Tracked>& entry) {
    const ContactPair& p = entry.second.pair;
    if (p.a != &collider && p.b != &collider) return false;
    if (entry.first.trigger && entry.second.announced) ended.push_back(p);
    return true;
  });
  for (const ContactPair& p : ended) {
    // Each side is judged separately: the object that stays still hears the exit when the other
    // one is being removed.
    if (!LeavingScene(p.a->Object())) DeliverTrigger(TriggerNotice::exit, *p.a, *p.b);
    if (!LeavingScene(p.b->Object())) DeliverTrigger(TriggerNotice::exit, *p.b, *p.a);
  }
}

}  // namespace bc
