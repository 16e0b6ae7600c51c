#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace bc {

namespace {

template <class F>
void ForEachListener(SceneObject* object, F&& deliver) {
  if (!object) return;
  const auto& components = object->Components();
  // Handlers may add components; walk by index.
  for (std::size_t i = 0; i < components.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(components[i].get()); b && b->HasStarted() && b->IsActiveAndEnabled())
      deliver(*b);
}

/// Marked for removal itself or through an ancestor.
bool LeavingScene(const SceneObject* object) {
  for (; object; object = object->GetTransform().Parent())
    if (object->IsBeingRemoved()) return true;
  return false;
}

enum class TriggerNotice { enter, stay, exit };

void DeliverTrigger(TriggerNotice notice, Collider& own, Collider& other) {
  ForEachListener(own.Object(), [&](Behaviour& b) {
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

void DeliverCollisionStart(const ContactPair& p) {
  Collision seenByA{p.b->Object(), p.b, p.a, p.point, p.normal};
  ForEachListener(p.a->Object(), [&](Behaviour& b) { b.OnCollisionStart(seenByA); });
  Collision seenByB{p.a->Object(), p.a, p.b, p.point, -p.normal};
  ForEachListener(p.b->Object(), [&](Behaviour& b) { b.OnCollisionStart(seenByB); });
}

}  // namespace

ContactTracker::Key ContactTracker::KeyOf(const ContactPair& pair) {
  const std::uint64_t a = pair.a->Serial(), b = pair.b->Serial();
  return {std::min(a, b), std::max(a, b), pair.trigger};
}

void ContactTracker::Update(const std::vector<ContactPair>& touching) {
  std::map<Key, Tracked> now;
  for (const ContactPair& p : touching) {
    ContactPair ordered = p;
    if (p.a->Serial() > p.b->Serial()) {
      std::swap(ordered.a, ordered.b);
      ordered.normal = -ordered.normal;
    }
    now.emplace(KeyOf(ordered), Tracked{ordered, false});
  }
  std::vector<ContactPair> exits, stays, starts;
  std::vector<std::pair<Key, ContactPair>> enters;
  for (const auto& [key, tracked] : pairs_)
    if (key.trigger && tracked.announced && !now.count(key)) exits.push_back(tracked.pair);
  for (auto& [key, tracked] : now) {
    auto before = pairs_.find(key);
    const bool isNew = before == pairs_.end();
    if (!key.trigger) {
      if (isNew) starts.push_back(tracked.pair);
      continue;
    }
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
      Announce(key);
      DeliverTriggerBoth(TriggerNotice::enter, p);
    }
  for (const ContactPair& p : stays)
    if (live(p)) DeliverTriggerBoth(TriggerNotice::stay, p);
  for (const ContactPair& p : starts)
    if (live(p)) DeliverCollisionStart(p);
}

void ContactTracker::Announce(const Key& key) {
  if (auto it = pairs_.find(key); it != pairs_.end()) it->second.announced = true;
}

void ContactTracker::Forget(const Collider& collider) {
  std::vector<ContactPair> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    const ContactPair& p = it->second.pair;
    if (p.a == &collider || p.b == &collider) {
      if (it->first.trigger && it->second.announced) ended.push_back(p);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (const ContactPair& p : ended) {
    if (!LeavingScene(p.a->Object())) DeliverTrigger(TriggerNotice::exit, *p.a, *p.b);
    if (!LeavingScene(p.b->Object())) DeliverTrigger(TriggerNotice::exit, *p.b, *p.a);
  }
}

}  // namespace bc
