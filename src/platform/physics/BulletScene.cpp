/*
 * Mirrors scene objects with colliders or rigid bodies into a Bullet world and reports contacts,
 * overlaps and ray hits as colliders. An object has one entry; its solid colliders form one
 * compound when it carries a body, and otherwise stand alone, as triggers do. Sync carries scene
 * changes into Bullet, Simulate steps and writes dynamic poses back, and CollectContacts reads the
 * result. The two spatial queries run Sync themselves. Entries own the Bullet objects, while the
 * world, the trigger list and the dynamic body list hold plain pointers, so TearDown has to unhook
 * an object before freeing it.
 */
#include "platform/physics/BulletScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "platform/CloseHoles.h"
#include "platform/LibraryTime.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayeredBroadphase.h"
#include "platform/physics/RigidBody.h"

namespace bc {

namespace {

/// Bullet's pools of contact manifolds and pair algorithms; past them it allocates from the heap
/// (the same objects, so the same simulation). Its default of 4,096 each is touched whole when
/// the world is made: 4 MB, where the thousand-zombie scene never held more than a dozen manifolds.
constexpr int kContactPoolSize = 256;

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  return info;
}

/// Solid pairs count as touching within this gap: resting contacts hover around zero.
constexpr float kSolidContactSlop = 0.01f;
/// A dynamic body gets at least this mass (Bullet takes mass 0 for a static object).
constexpr float kMinMass = 0.0001f;
// Smallest radius or box half size handed to Bullet, so a collider scaled to zero still has a
// shape.
constexpr float kMinExtent = 0.0001f;
/// Game code moved a dynamic body's object by more than this since the step: the body follows.
constexpr float kTeleportDistance = 1e-4f;
// The dot of two unit quaternions is the cosine of half the angle between them, so this lets
// through a turn of roughly a twentieth of a degree.
constexpr float kTeleportDot = 0.9999999f;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// Quat's constructor takes w first, Bullet's takes it last.
Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The absolute value is needed because q and -q are the same rotation, and Bullet may hand back
// either sign.
bool SamePlace(const Vec3& p, const Quat& q, const Vec3& placedP, const Quat& placedQ) {
  return Distance(p, placedP) <= kTeleportDistance && std::abs(glm::dot(q, placedQ)) >= kTeleportDot;
}

// Sizes the shape in world units. Mirrored (negative) scales count by their absolute value, as
// Bullet needs positive sizes. A sphere cannot be stretched, so it takes the largest axis: radius
// 1 under scale (1, 2, 3) becomes 3.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  switch (c.Shape()) {
    case ColliderShape::sphere:
      return std::make_unique<btSphereShape>(std::max(c.Radius() * std::max({s.x, s.y, s.z}), kMinExtent));
    case ColliderShape::capsule: {
      const float r = std::max(c.Radius() * std::max(s.x, s.z), kMinExtent);
      // Bullet wants the length between the two cap centres, not the full height. Height 2 with
      // radius 0.5 gives 1; height 1 with radius 0.6 would give -0.2 and is held at 0, which is a
      // sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, c.Height() * s.y - 2.0f * r));
    }
    case ColliderShape::box:
      break;
  }
  const Vec3 half = glm::max(c.Size() * s * 0.5f, Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet counts the margin as part of the box's half sizes, so on a very thin box a larger
  // margin would leave a negative core.
  box->setMargin(std::min(box->getMargin(), std::min({half.x, half.y, half.z})));
  return box;
}

/// Triggers never make contact manifolds: their contacts are tested exactly after the step.
class TriggerDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return a->hasContactResponse() && b->hasContactResponse() && btCollisionDispatcher::needsCollision(a, b);
  }
};

/// Keeps exact contact points of one collision object against the others.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
  explicit TouchCallback(const btCollisionObject* self) : self_(self) {}
  using Touch = BulletScene::TriggerTouch;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self_;  // every layer
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap between the shapes, so near misses do not count as touches.
    if (cp.getDistance() > 0.0f) return 0;
    const bool selfFirst = w0->getCollisionObject() == self_;
    const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int child = selfFirst ? index1 : index0;
    // One touch is kept for each object and child: a box lying on a floor with four contact points
    // reports the first of them.
    for (const Touch& t : touches)
      if (t.other == other && t.childIndex == child) return 0;
    // Bullet's normal points from the second object to the first. Flipping it when this object is
    // the second makes it point from the other object towards this one in both cases.
    const Vec3 normal = FromBt(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
    touches.push_back({other, child, FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f), normal});
    return 0;
  }
  std::vector<Touch> touches;

 private:
  const btCollisionObject* self_;
};

/// The nearest hit along a ray, with the compound child it hit. Hits at the same distance go to
/// the collider made first, not to whichever Bullet's tree happens to visit first.
struct NearestRayCallback : btCollisionWorld::ClosestRayResultCallback {
  using SerialOf = std::function<std::uint64_t(const btCollisionObject*, int)>;
  NearestRayCallback(const btVector3& from, const btVector3& to, bool triggers, SerialOf serialOf)
      : ClosestRayResultCallback(from, to), includeTriggers(triggers), serialOf_(std::move(serialOf)) {}
  // Replaces Bullet's group and mask test, so a ray meets colliders whatever their layer, and the
  // caller decides about triggers.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return includeTriggers || object->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound, Bullet passes the child's index in the triangle field; a plain shape brings
    // no such info and gets -1.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const std::uint64_t serial = serialOf_(result.m_collisionObject, child);
    const bool tie = hasHit_ && result.m_hitFraction == nearest_;
    // With a hit kept at fraction 0.4 and serial 7, one at 0.5 is refused, one at 0.4 with serial
    // 9 too, while one at 0.4 with serial 3 takes over.
    if (hasHit_ && (result.m_hitFraction > nearest_ || (tie && serial >= serial_))) return m_closestHitFraction;
    hasHit_ = true;
    nearest_ = result.m_hitFraction;
    serial_ = serial;
    childIndex = child;
    // The base class stores the object, point and normal; it also sets the closest fraction, which
    // is why the widening has to come after it.
    ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    // Bullet offers only hits nearer than this: leave room for one at the same distance.
    m_closestHitFraction = std::nextafter(nearest_, btScalar(2));
    return m_closestHitFraction;
  }
  // The true fraction of the hit. The base class's own value sits one float step above it and
  // would not do for measuring.
  btScalar Fraction() const { return nearest_; }
  bool includeTriggers;
  int childIndex = -1;

 private:
  SerialOf serialOf_;
  bool hasHit_ = false;
  btScalar nearest_ = 1;
  std::uint64_t serial_ = 0;
};

}  // namespace

/// Layers first (Bullet's group and mask test), then no contacts within one object's family: a
/// zombie's trigger volume never reports its own body.
class SceneOverlapFilter : public btOverlapFilterCallback {
 public:
  // Both layers have to accept the other, so a one-sided mask makes no pair. Refusing a pair here
  // also keeps it out of a trigger's overlap list, so no later step needs to test for family
  // again. An object without a tag has no known owner and passes.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const bool layersMeet = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!layersMeet) return false;
    const auto* a = static_cast<const BulletScene::ProxyTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    const auto* b = static_cast<const BulletScene::ProxyTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    return !a || !b || !BulletScene::Related(a->owner, b->owner);
  }
};

// The world keeps plain pointers to the dispatcher, broadphase, solver and configuration, so these
// must exist before it and outlive it.
BulletScene::BulletScene(const PhysicsSettings& settings, Log& log)
    : settings_(settings),
      log_(log),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<TriggerDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<LayeredBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      ghostPairs_(std::make_unique<btGhostPairCallback>()),
      overlapFilter_(std::make_unique<SceneOverlapFilter>()) {
  // Without this callback Bullet would not fill the overlap lists of ghost objects, and triggers
  // would find nothing.
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairs_.get());
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(overlapFilter_.get());
  // Still objects get their bounds refreshed when we move them, not every step.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(ToBt(settings_.Gravity()));
}

BulletScene::~BulletScene() {
  // Removal from the world needs the world and the broadphase alive, so it happens here and not in
  // the members' own destructors. Erased entries leave empty slots, hence the test.
  for (auto& entry : entries_)
    if (entry) TearDown(*entry);
  entries_.clear();
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

// Looks up the parent chain from both sides. A root and its hand are related in either order; two
// hands under the same root are not, since neither is above the other.
bool BulletScene::Related(const SceneObject* a, const SceneObject* b) {
  auto isAncestorOrSelf = [](const SceneObject* ancestor, const SceneObject* o) {
    for (; o; o = o->GetTransform().Parent())
      if (o == ancestor) return true;
    return false;
  };
  return isAncestorOrSelf(a, b) || isAncestorOrSelf(b, a);
}

// ---- Registration --------------------------------------------------------------------------

void BulletScene::AddCollider(Collider& collider) {
  SceneObject& owner = *collider.Object();
  ObjectEntry& entry = EntryFor(owner);
  // Adding the same collider twice changes nothing.
  if (std::find(entry.colliders.begin(), entry.colliders.end(), &collider) != entry.colliders.end()) return;
  entry.colliders.push_back(&collider);
  collider.inScene_ = true;
  // The order decides the child indices in a compound and which collider gives a body its layer,
  // so it follows the serial and not the order in which colliders were switched on.
  std::sort(entry.colliders.begin(), entry.colliders.end(),
            [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
  WarnOfUnknownLayer(collider);
  Rebuild(owner, entry);
}

void BulletScene::WarnOfUnknownLayer(const Collider& collider) {
  if (settings_.FindLayer(collider.Layer()) >= 0) return;
  log_.Write("warning: the collider on " + collider.Object()->Path() + " names the layer \"" + collider.Layer() +
             "\", which this level does not define; it takes part on \"Default\"");
}

void BulletScene::RemoveCollider(Collider& collider) {
  ObjectEntry* entry = FindEntry(collider.Object());
  if (!entry) return;
  // The collider leaves the list first, so the rebuild below makes no new proxy for it. Its old
  // proxy still refers to it until TearDown, so the collider has to be alive during this call.
  std::erase(entry->colliders, &collider);
  collider.inScene_ = false;
  if (entry->colliders.empty() && !entry->body) {
    TearDown(*entry);
    EraseEntry(*entry->owner);
  } else {
    Rebuild(*entry->owner, *entry);
  }
}

void BulletScene::AddBody(RigidBody& body) {
  SceneObject& owner = *body.Object();
  ObjectEntry& entry = EntryFor(owner);
  if (entry.body == &body) return;
  // The first body keeps its place. The refused one is not remembered, so removing the first does
  // not bring the second in.
  if (entry.body) {
    log_.Write("warning: " + owner.Path() + " carries two rigid bodies; the second one takes no part");
    return;
  }
  entry.body = &body;
  Rebuild(owner, entry);
}

void BulletScene::RemoveBody(RigidBody& body) {
  ObjectEntry* entry = FindEntry(body.Object());
  // A second body that was refused can be removed without disturbing the one that takes part.
  if (!entry || entry->body != &body) return;
  entry->body = nullptr;
  if (entry->colliders.empty()) {
    TearDown(*entry);
    EraseEntry(*entry->owner);
  } else {
    Rebuild(*entry->owner, *entry);
  }
}

// Takes a whole object out with one teardown, where removing its components one by one would
// rebuild what is left after each. False means the object had nothing here.
bool BulletScene::DropObject(SceneObject& object) {
  ObjectEntry* entry = FindEntry(&object);
  if (!entry) return false;
  for (Collider* c : entry->colliders) c->inScene_ = false;
  TearDown(*entry);
  EraseEntry(object);
  return true;
}

void BulletScene::FieldsChanged(const SceneObject& owner) {
  ObjectEntry* entry = FindEntry(&owner);
  if (!entry) return;
  // Nothing is rebuilt yet: the next Sync compares the fields, so several writes in a row cost one
  // rebuild at most. The centre has its own flag because a collider outside a body can be moved to
  // a new centre without being rebuilt.
  entry->fieldsWritten = true;
  for (auto& proxy : entry->proxies) proxy->compareCenter = true;
  MarkForLook(*entry);
}

bool BulletScene::IsRegistered(const Collider& collider) const { return collider.inScene_; }

void BulletScene::ApplySettings() {
  world_->setGravity(ToBt(settings_.Gravity()));
  for (auto& entry : entries_) {
    if (!entry) continue;
    for (const Collider* c : entry->colliders) WarnOfUnknownLayer(*c);
    // Bullet takes group and mask when an object is added, so changed layer rules reach existing
    // objects only by adding them anew.
    Rebuild(*entry->owner, *entry);
  }
}

// Finds or makes an object's entry. The flag list grows together with the entries, since both are
// indexed by slot, and a new entry starts flagged so that the next Sync looks at it.
BulletScene::ObjectEntry& BulletScene::EntryFor(SceneObject& owner) {
  auto [it, added] = entryOf_.try_emplace(&owner, nullptr);
  if (added) {
    auto entry = std::make_unique<ObjectEntry>();
    entry->owner = &owner;
    entry->slot = entries_.size();
    it->second = entry.get();
    entries_.push_back(std::move(entry));
    mayHaveWork_.push_back(1);
  }
  return *it->second;
}

void BulletScene::EraseEntry(const SceneObject& owner) {
  auto it = entryOf_.find(&owner);
  if (it == entryOf_.end()) return;
  // TearDown has just flagged this slot, but nothing will be left in it to look at. The slot stays
  // as a hole, so the other entries keep their numbers until the next Sync closes the gaps.
  mayHaveWork_[it->second->slot] = 0;
  entries_[it->second->slot].reset();
  ++emptySlots_;
  entryOf_.erase(it);
}

void BulletScene::CompactEntries() {
  if (emptySlots_ == 0) return;
  // An entry only ever moves forward, onto a hole or a slot already left: its flag goes with it
  // before any later entry's is read.
  CloseHoles(entries_, [this](const std::unique_ptr<ObjectEntry>& e, std::size_t i) {
    // With slots A, hole, C, entry C moves from 2 to 1: flag 1 takes the value of flag 2, and only
    // then may the entry's own slot number change.
    mayHaveWork_[i] = mayHaveWork_[e->slot];
    e->slot = i;
  });
  mayHaveWork_.resize(entries_.size());
  emptySlots_ = 0;
}

const BulletScene::ObjectEntry* BulletScene::FindEntry(const SceneObject* owner) const {
  auto it = entryOf_.find(owner);
  return it == entryOf_.end() ? nullptr : it->second;
}

BulletScene::ObjectEntry* BulletScene::FindEntry(const SceneObject* owner) {
  return const_cast<ObjectEntry*>(std::as_const(*this).FindEntry(owner));
}

// Null for a body whose object has no entry and for a second body that was refused, so callers
// cannot reach the first body's state through it.
BulletScene::BodyProxy* BulletScene::FindBody(const RigidBody& body) const {
  const ObjectEntry* entry = FindEntry(body.Object());
  return entry && entry->body == &body ? entry->bodyProxy.get() : nullptr;
}

// ---- Building -----------------------------------------------------------------------------

int BulletScene::LayerOf(const Collider& collider) const { return std::max(0, settings_.FindLayer(collider.Layer())); }

// Each layer has a bit for still objects (static colliders, kinematic bodies) and one for moving
// ones (dynamic bodies, triggers). Still objects leave still bits out of their masks, so two of
// them never make a pair.
int BulletScene::GroupFor(int layer, bool still) const {
  // Layer 2 uses bit 2 for moving objects and bit kMaxLayers + 2 for still ones.
  return static_cast<int>(still ? 1u << (PhysicsSettings::kMaxLayers + layer) : 1u << layer);
}

int BulletScene::MaskFor(int layer, bool still) const {
  // A layer that meets layers 0 and 2 has the bits 101. A still object asks for just those, the
  // moving halves; a moving one adds the same bits shifted up by kMaxLayers and so meets still
  // objects too.
  const std::uint32_t meets = settings_.MeetBits(layer);
  return static_cast<int>(still ? meets : meets | (meets << PhysicsSettings::kMaxLayers));
}

// Takes an entry's objects out of Bullet and frees them, but keeps the entry with its collider
// list and body, from which Rebuild starts again.
void BulletScene::TearDown(ObjectEntry& entry) {
  MarkForLook(entry);
  if (BodyProxy* body = entry.bodyProxy.get()) {
    if (body->inWorld) {
      LibraryTime::Scope inBullet(LibraryTime::bullet);
      world_->removeRigidBody(body->rigid.get());
    }
    // This list holds plain pointers that Simulate follows, so the body leaves it before it is
    // freed.
    std::erase(dynamicBodies_, body);
    entry.bodyProxy.reset();  // the compound goes before the child shapes it points at
  }
  for (auto& proxy : entry.proxies) {
    if (proxy->object) {
      LibraryTime::Scope inBullet(LibraryTime::bullet);
      world_->removeCollisionObject(proxy->object.get());
    }
    // Asks what the proxy was built as, not what the collider says now: after a change of the
    // trigger field the old slot would otherwise stay behind, pointing at a freed proxy.
    if (proxy->builtTrigger) RemoveTrigger(proxy->collider->Serial());
  }
  entry.proxies.clear();
}

std::unique_ptr<BulletScene::ColliderProxy> BulletScene::BuildProxy(Collider& collider, SceneObject& owner,
                                                                     const Vec3& scale) const {
  auto proxy = std::make_unique<ColliderProxy>();
  // A new number for each build. Remembered touches compare it, so an object that happens to get a
  // freed one's address is not mistaken for it.
  proxy->build = ++builds_;
  proxy->owner = &owner;
  proxy->collider = &collider;
  proxy->shape = MakeShape(collider, scale);
  // These copies record what Bullet was given; FieldsDiffer holds the collider's fields against
  // them.
  proxy->builtShape = static_cast<int>(collider.Shape());
  proxy->builtSize = collider.Size();
  proxy->builtCenter = collider.Center();
  proxy->builtRadius = collider.Radius();
  proxy->builtHeight = collider.Height();
  proxy->builtTrigger = collider.IsTrigger();
  proxy->builtLayer = collider.Layer();
  return proxy;
}

// Builds an object's Bullet side from scratch. Velocities are read before TearDown frees the old
// body and given to the new one, so a falling object keeps falling when a collider is added to it.
void BulletScene::Rebuild(SceneObject& owner, ObjectEntry& entry) {
  Vec3 velocity(0.0f), spin(0.0f);
  if (entry.bodyProxy) {
    velocity = FromBt(entry.bodyProxy->rigid->getLinearVelocity());
    spin = FromBt(entry.bodyProxy->rigid->getAngularVelocity());
  }
  TearDown(entry);
  const Vec3 scale = owner.GetTransform().LossyScale();
  entry.builtScale = scale;
  for (Collider* c : entry.colliders) entry.proxies.push_back(BuildProxy(*c, owner, scale));
  // The body comes before the loop below: it claims the solid colliders as its children, and the
  // loop makes separate objects for those left over.
  if (entry.body) BuildBody(owner, entry, scale, velocity, spin);
  for (auto& proxy : entry.proxies) {
    if (proxy->body) continue;
    AddOwnObject(*proxy);
    if (proxy->builtTrigger) AddTrigger(*proxy);
  }
}

void BulletScene::AddOwnObject(ColliderProxy& proxy) {
  std::unique_ptr<btCollisionObject> object;
  if (proxy.builtTrigger) {
    object = std::make_unique<btGhostObject>();
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A trigger that fell asleep could be skipped by Bullet when pairs are looked at, so it stays
    // active.
    object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    object = std::make_unique<btCollisionObject>();
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  }
  object->setCollisionShape(proxy.shape.get());
  // The cast to the tag matters: the pointer is read back from void* as a ProxyTag, so it must
  // have been stored as one.
  object->setUserPointer(static_cast<ProxyTag*>(&proxy));
  proxy.object = std::move(object);
  // The place is set before the object is added, because Bullet takes the first bounds from it.
  PlaceProxy(proxy);
  const int layer = LayerOf(*proxy.collider);
  // A trigger counts as moving even if its object stands still, so it also pairs with static
  // colliders.
  const bool still = !proxy.builtTrigger;
  LibraryTime::Scope inBullet(LibraryTime::bullet);
  world_->addCollisionObject(proxy.object.get(), GroupFor(layer, still), MaskFor(layer, still));
}

void BulletScene::BuildBody(SceneObject& owner, ObjectEntry& entry, const Vec3& scale, const Vec3& velocity,
                            const Vec3& spin) {
  RigidBody& body = *entry.body;
  auto proxy = std::make_unique<BodyProxy>();
  proxy->build = ++builds_;
  proxy->owner = &owner;
  proxy->isBody = true;
  proxy->entry = &entry;
  proxy->body = &body;
  proxy->compound = std::make_unique<btCompoundShape>(false);
  int layer = 0;
  for (auto& c : entry.proxies) {
    if (c->builtTrigger) continue;
    // A body has a single group and mask, so the first solid collider's layer stands for the whole
    // compound; with no solid collider it is layer 0.
    if (proxy->children.empty()) layer = LayerOf(*c->collider);
    // The child shape already carries the scale, but its offset does not: a centre of (0, 1, 0)
    // under scale 2 belongs at (0, 2, 0). No rotation is needed, as a collider shares its object's
    // axes.
    proxy->compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->builtCenter * scale)), c->shape.get());
    c->body = proxy.get();
    // The index matches the child's position in the compound, which is how ColliderAt gets from a
    // Bullet hit back to the collider.
    c->childIndex = static_cast<int>(proxy->children.size());
    proxy->children.push_back(c->collider);
  }
  proxy->builtKinematic = body.IsKinematic();
  proxy->builtMass = body.Mass();
  proxy->builtGravity = body.UsesGravity();
  const float mass = body.IsKinematic() ? 0.0f : std::max(body.Mass(), kMinMass);
  btVector3 inertia(0, 0, 0);
  // An empty compound has no extent to work an inertia out from. The zero that stays makes Bullet
  // treat the body as one that cannot be turned.
  if (!body.IsKinematic() && proxy->compound->getNumChildShapes() > 0) proxy->compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, proxy->compound.get(), inertia);
  const Transform& t = owner.GetTransform();
  // Recording the starting pose keeps the next SyncBody from taking it for a move made by game
  // code.
  proxy->writtenPosition = t.Position();
  proxy->writtenRotation = t.Rotation();
  info.m_startWorldTransform = btTransform(ToBt(proxy->writtenRotation), ToBt(proxy->writtenPosition));
  proxy->rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& rigid = *proxy->rigid;
  rigid.setUserPointer(static_cast<ProxyTag*>(proxy.get()));
  if (body.IsKinematic()) {
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setActivationState(DISABLE_DEACTIVATION);
  }
  // This has to be set before the body is added, because Bullet hands the world's gravity to a
  // body at that moment.
  if (!body.UsesGravity()) rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // A kinematic body without a shape (a living zombie's bones, whose colliders are off) can
  // touch nothing and is moved by nothing: it stays out of the world until it has a shape.
  proxy->inWorld = !(body.IsKinematic() && proxy->children.empty());
  if (proxy->inWorld) {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->addRigidBody(&rigid, GroupFor(layer, body.IsKinematic()), MaskFor(layer, body.IsKinematic()));
  }
  if (!body.IsKinematic()) {
    rigid.setLinearVelocity(ToBt(velocity));
    rigid.setAngularVelocity(ToBt(spin));
    // Just dynamic bodies are listed: Simulate writes poses back for these, while a kinematic body
    // follows its object.
    dynamicBodies_.push_back(proxy.get());
  }
  entry.bodyProxy = std::move(proxy);
}

// ---- Following the scene --------------------------------------------------------------------

// Only entries something wrote to compare their fields, and only entries that moved compare
// their scale; what is compared, and so when a rebuild comes, is as it was when every sync
// compared everything.
bool BulletScene::NeedsRebuild(ObjectEntry& entry) const {
  if (entry.fieldsWritten) {
    // Cleared before comparing, so a field written with the value it already had costs one
    // comparison and no rebuild.
    entry.fieldsWritten = false;
    if (FieldsDiffer(entry)) return true;
  }
  if (entry.proxies.empty()) return false;
  const Transform& t = entry.owner->GetTransform();  // every proxy was built on the entry's owner
  // An unchanged version means nothing moved, so the scale cannot have changed either. Computing
  // the world scale is left for objects that did move.
  if (t.WorldVersion() == entry.scaleSeenVersion) return false;
  entry.scaleSeenVersion = t.WorldVersion();
  return t.LossyScale() != entry.builtScale;
}

bool BulletScene::FieldsDiffer(const ObjectEntry& entry) const {
  if (const BodyProxy* b = entry.bodyProxy.get())
    if (b->body->IsKinematic() != b->builtKinematic || b->body->Mass() != b->builtMass ||
        b->body->UsesGravity() != b->builtGravity)
      return true;
  // Centres count only for children of a body, whose offset is fixed in the compound; PlaceProxy
  // moves the others without a rebuild.
  for (const auto& p : entry.proxies) {
    const Collider& c = *p->collider;
    if (static_cast<int>(c.Shape()) != p->builtShape || c.Size() != p->builtSize || c.Radius() != p->builtRadius ||
        c.Height() != p->builtHeight || c.IsTrigger() != p->builtTrigger || c.Layer() != p->builtLayer ||
        (p->body && c.Center() != p->builtCenter))
      return true;
  }
  return false;
}

// Brings a separate object to its collider's world place and tells whether it moved there, which
// Simulate uses to decide if pairs need another look.
bool BulletScene::PlaceProxy(ColliderProxy& proxy) {
  const Transform& t = proxy.owner->GetTransform();
  const std::uint64_t version = t.WorldVersion();
  // The centre changes only by a field write, which sets compareCenter: without one, an unmoved
  // proxy has nothing to place and its collider need not be read.
  if (version == proxy.placedVersion && !proxy.compareCenter) return false;
  const Vec3 center = proxy.collider->Center();
  if (version == proxy.placedVersion && center == proxy.placedCenter) {
    proxy.compareCenter = false;
    return false;
  }
  proxy.placedVersion = version;
  proxy.placedCenter = center;
  const Vec3 position = t.TransformPoint(center);
  const Quat rotation = t.Rotation();
  // The version can change while the world pose stays the same, and then the bounds need no
  // refresh. Before the object is in the world there is no earlier pose to rely on, so the first
  // placement always goes through.
  if (proxy.object->getBroadphaseHandle() && position == proxy.placedPosition && rotation == proxy.placedRotation)
    return false;
  proxy.placedPosition = position;
  proxy.placedRotation = rotation;
  proxy.object->setWorldTransform(btTransform(ToBt(rotation), ToBt(position)));
  // Without a handle the object is not in the world yet, and adding it will compute its bounds.
  if (proxy.object->getBroadphaseHandle()) {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->updateSingleAabb(proxy.object.get());
  }
  return true;
}

void BulletScene::SyncBody(BodyProxy& body) {
  const Transform& t = body.owner->GetTransform();
  // A kinematic body that has not moved since it was placed stays as it is.
  if (body.builtKinematic && body.placedVersion == t.WorldVersion()) return;
  body.placedVersion = t.WorldVersion();
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  btRigidBody& rigid = *body.rigid;
  const btTransform placed(ToBt(rotation), ToBt(position));
  if (body.builtKinematic) {
    rigid.setWorldTransform(placed);  // Bullet measures the kinematic velocity from this
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->updateSingleAabb(&rigid);
    return;
  }
  // A dynamic body belongs to Bullet unless game code moved its object since the last write. A
  // shift of 0.00005 is within the tolerance and is left alone; one of 0.01 carries the body
  // along.
  if (SamePlace(position, rotation, body.writtenPosition, body.writtenRotation)) return;
  rigid.setWorldTransform(placed);
  // Bullet keeps a second pose for interpolation; setting both stops it from lagging at the old
  // place.
  rigid.setInterpolationWorldTransform(placed);
  // A sleeping body would otherwise hang at its new place without falling.
  rigid.activate(true);
  {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->updateSingleAabb(&rigid);
  }
  body.writtenPosition = position;
  body.writtenRotation = rotation;
}

void BulletScene::SyncEntry(ObjectEntry& entry) {
  if (NeedsRebuild(entry)) {
    // The warning comes before the rebuild, which overwrites the built layer and with it the sign
    // that the layer changed.
    for (const auto& proxy : entry.proxies)
      if (proxy->collider->Layer() != proxy->builtLayer) WarnOfUnknownLayer(*proxy->collider);
    Rebuild(*entry.owner, entry);
  }
  // A body kept out of the world (a resting bone) has nothing to place: it is built anew, and
  // placed then, when a collider of its comes on.
  if (entry.bodyProxy && entry.bodyProxy->inWorld) SyncBody(*entry.bodyProxy);
  for (auto& proxy : entry.proxies)
    if (proxy->object) PlaceProxy(*proxy);
}

// Nothing to place, nothing written: what SyncEntry would do with it is nothing at all.
bool BulletScene::HasNothingToDo(const ObjectEntry& entry) {
  return !entry.fieldsWritten && entry.proxies.empty() && !(entry.bodyProxy && entry.bodyProxy->inWorld);
}

void BulletScene::MarkForLook(const ObjectEntry& entry) { mayHaveWork_[entry.slot] = 1; }

// Brings Bullet up to date with the scene. The holes are closed first, so a flagged slot is sure
// to hold an entry.
void BulletScene::Sync() {
  CompactEntries();
  for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
    if (!mayHaveWork_[slot]) continue;  // would do nothing: the rest keep registration order
    ObjectEntry& entry = *entries_[slot];
    SyncEntry(entry);
    // Worked out after the sync, since a rebuild changes what the entry holds. An entry with
    // colliders or a body in the world stays flagged, because its object can move without any call
    // reaching this class.
    mayHaveWork_[slot] = !HasNothingToDo(entry);
  }
}

void BulletScene::Simulate(float dt) {
  {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    // With 0 substeps Bullet makes one step of exactly dt instead of cutting time into fixed
    // pieces.
    world_->stepSimulation(dt, 0);
  }
  bool movedTriggers = false;
  for (BodyProxy* body : dynamicBodies_) {
    const btTransform& moved = body->rigid->getWorldTransform();
    Transform& t = body->owner->GetTransform();
    t.SetPositionAndRotation(FromBt(moved.getOrigin()), FromBt(moved.getRotation()));
    // Read back from the transform and not from Bullet: passing through a parent's space can round
    // the values, and the next SyncBody compares against what the transform reports.
    body->writtenPosition = t.Position();
    body->writtenRotation = t.Rotation();
    // Colliders of the body's object that are not part of it (triggers) follow it now.
    for (auto& proxy : body->entry->proxies)
      if (proxy->object && PlaceProxy(*proxy)) movedTriggers = true;
  }
  if (movedTriggers) {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    // These triggers moved after Bullet had found its pairs, so the overlap lists are refreshed
    // before contacts are read from them.
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
  }
}

// ---- Contacts -------------------------------------------------------------------------------

Collider* BulletScene::ColliderAt(const btCollisionObject* object, int childIndex) const {
  // Turns a Bullet object and child index back into a collider. An object outside a body names its
  // collider directly, whatever the index.
  const auto* tag = static_cast<const ProxyTag*>(object->getUserPointer());
  if (!tag) return nullptr;
  if (!tag->isBody) return static_cast<const ColliderProxy*>(tag)->collider;
  const auto* body = static_cast<const BodyProxy*>(tag);
  if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size()))
    return body->children[static_cast<std::size_t>(childIndex)];
  // An index that names no child is still clear when the body has one collider; with several the
  // answer is null and not a guess.
  return body->children.size() == 1 ? body->children.front() : nullptr;
}

void BulletScene::CollectContacts(std::vector<ContactPair>& out) {
  CollectTriggerContacts(out);
  CollectSolidContacts(out);
}

void BulletScene::CollectTriggerContacts(std::vector<ContactPair>& out) {
  for (TriggerSlot& slot : triggers_) {
    // Overlapping nothing, it touches nothing: its memos (if any) are dropped, as a look would.
    if (slot.ghost->getNumOverlappingObjects() == 0) {
      if (slot.hasMemos) slot.proxy->touchMemos.clear();
      slot.hasMemos = false;
      continue;
    }
    ColliderProxy& proxy = *slot.proxy;
    const Placement trigger = PlacementOf(*slot.ghost);
    // The new list takes just this look's overlaps, so memos of objects that went away are dropped
    // with the old one. Swapping the two lists afterwards keeps their memory for the next trigger.
    memoScratch_.clear();
    for (int i = 0; i < slot.ghost->getNumOverlappingObjects(); ++i) {
      const btCollisionObject* other = slot.ghost->getOverlappingObject(i);
      const auto* tag = static_cast<const ProxyTag*>(other->getUserPointer());
      // Two triggers see each other; test the pair once, from the older one.
      if (tag && !tag->isBody && !other->hasContactResponse() &&
          static_cast<const ColliderProxy*>(tag)->collider->Serial() < slot.serial)
        continue;
      const TouchMemo& memo = memoScratch_.emplace_back(TouchesOf(proxy, trigger, *other, tag ? tag->build : 0));
      for (const TriggerTouch& t : memo.touches)
        if (Collider* c = ColliderAt(t.other, t.childIndex)) out.push_back({proxy.collider, c, true, t.point, t.normal});
    }
    std::swap(proxy.touchMemos, memoScratch_);
    slot.hasMemos = !proxy.touchMemos.empty();
  }
}

// The list is sorted by serial, so this finds the slot or the place to insert it: looking for 5
// among 2 and 7 gives the slot of 7. The order also makes trigger contacts come out by serial.
std::vector<BulletScene::TriggerSlot>::iterator BulletScene::TriggerSlotFor(std::uint64_t serial) {
  return std::lower_bound(triggers_.begin(), triggers_.end(), serial,
                          [](const TriggerSlot& s, std::uint64_t k) { return s.serial < k; });
}

void BulletScene::AddTrigger(ColliderProxy& proxy) {
  const std::uint64_t serial = proxy.collider->Serial();
  const auto at = TriggerSlotFor(serial);
  const TriggerSlot slot{serial, &proxy, static_cast<const btGhostObject*>(proxy.object.get()),
                         !proxy.touchMemos.empty()};
  // A slot with this serial is replaced, so a trigger is listed once.
  if (at != triggers_.end() && at->serial == serial) *at = slot;
  else triggers_.insert(at, slot);
}

void BulletScene::RemoveTrigger(std::uint64_t serial) {
  const auto at = TriggerSlotFor(serial);
  if (at != triggers_.end() && at->serial == serial) triggers_.erase(at);
}

// Packs the 3 by 3 rotation and the origin, 12 floats, as raw bits to compare. By bits, 0.0 and
// -0.0 are different places, which costs no more than another exact test.
BulletScene::Placement BulletScene::PlacementOf(const btCollisionObject& object) {
  const btTransform& t = object.getWorldTransform();
  const btMatrix3x3& turn = t.getBasis();
  const float values[12] = {turn[0].x(), turn[0].y(), turn[0].z(), turn[1].x(),     turn[1].y(),     turn[1].z(),
                            turn[2].x(), turn[2].y(), turn[2].z(), t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()};
  Placement bits{};
  static_assert(sizeof(btScalar) == sizeof(float), "a place in doubles would not fit its bits");
  std::memcpy(bits.data(), values, sizeof values);
  return bits;
}

// The exact test depends on nothing but the two shapes and their places: with both unchanged
// since the trigger's last look, its touches are those of that look, bit for bit.
BulletScene::TouchMemo BulletScene::TouchesOf(ColliderProxy& trigger, const Placement& triggerPlace,
                                              const btCollisionObject& other, std::uint64_t otherBuild) {
  const Placement otherPlace = PlacementOf(other);
  // A match is moved out, not copied, since the caller is about to replace the whole list. The
  // build number guards against a new object at an old address.
  for (TouchMemo& memo : trigger.touchMemos)
    if (memo.other == &other && memo.otherBuild == otherBuild && memo.trigger == triggerPlace &&
        memo.otherPlace == otherPlace)
      return std::move(memo);
  TouchCallback touching(trigger.object.get());
  {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->contactPairTest(trigger.object.get(), const_cast<btCollisionObject*>(&other), touching);
  }
  return {&other, otherBuild, triggerPlace, otherPlace, std::move(touching.touches)};
}

// Reads the manifolds left by the step. Each contact point adds its own pair, so a box resting on
// four points gives the same two colliders four times.
void BulletScene::CollectSolidContacts(std::vector<ContactPair>& out) {
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* body0 = m->getBody0();
    const btCollisionObject* body1 = m->getBody1();
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // A resting box that hovers 0.005 above the floor still counts as touching; one 0.02 above
      // it does not.
      if (p.getDistance() > kSolidContactSlop) continue;
      Collider* a = ColliderAt(body0, p.m_index0);
      Collider* b = ColliderAt(body1, p.m_index1);
      if (a && b)
        out.push_back({a, b, false, FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                       FromBt(p.m_normalWorldOnB)});
    }
  }
}

// ---- Queries --------------------------------------------------------------------------------

std::vector<Collider*> BulletScene::OverlapSphere(const Vec3& centre, float radius) {
  std::vector<Collider*> found;
  // Written as a negation so that NaN is refused along with negative radii.
  if (!(radius >= 0.0f)) return found;
  Sync();
  btSphereShape sphere(std::max(radius, kMinExtent));
  // The probe is never added to the world, so it needs no clean-up and no other query can meet it.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  TouchCallback touching(&probe);
  {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->contactTest(&probe, touching);
  }
  for (const TouchCallback::Touch& t : touching.touches)
    if (Collider* c = ColliderAt(t.other, t.childIndex); c && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
  // Bullet's visiting order depends on its tree; sorting by serial gives the same scene the same
  // answer.
  std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
  return found;
}

std::optional<RaycastHit> BulletScene::Raycast(const Vec3& from, const Vec3& to, bool includeTriggers) {
  // Moves made since the last step have to reach Bullet first, or the ray would test old places.
  Sync();
  NearestRayCallback ray(ToBt(from), ToBt(to), includeTriggers, [this](const btCollisionObject* object, int child) {
    const Collider* c = ColliderAt(object, child);
    // A hit that leads to no collider gets the largest serial, so it loses a tie against a real
    // one.
    return c ? c->Serial() : std::numeric_limits<std::uint64_t>::max();
  });
  {
    LibraryTime::Scope inBullet(LibraryTime::bullet);
    world_->rayTest(ToBt(from), ToBt(to), ray);
  }
  if (!ray.hasHit()) return std::nullopt;
  Collider* collider = ColliderAt(ray.m_collisionObject, ray.childIndex);
  if (!collider) return std::nullopt;
  RaycastHit hit;
  hit.collider = collider;
  hit.point = FromBt(ray.m_hitPointWorld);
  hit.normal = Normalize(FromBt(ray.m_hitNormalWorld));
  // The fraction runs from 0 to 1 along the ray: 0.25 on a ray 10 long is a distance of 2.5.
  hit.distance = ray.Fraction() * Distance(from, to);
  return hit;
}

// ---- Bodies ---------------------------------------------------------------------------------

Vec3 BulletScene::Velocity(const RigidBody& body) const {
  // A body that takes no part has no Bullet state, and its velocity reads as zero.
  const BodyProxy* b = FindBody(body);
  return b ? FromBt(b->rigid->getLinearVelocity()) : Vec3(0.0f);
}

Vec3 BulletScene::AngularVelocity(const RigidBody& body) const {
  const BodyProxy* b = FindBody(body);
  return b ? FromBt(b->rigid->getAngularVelocity()) : Vec3(0.0f);
}

void BulletScene::SetVelocity(const RigidBody& body, const Vec3& velocity) {
  BodyProxy* b = FindBody(body);
  if (!b || b->builtKinematic) return;
  // Setting a velocity does not wake a sleeping body by itself, so it would not start to move.
  b->rigid->activate(true);
  b->rigid->setLinearVelocity(ToBt(velocity));
}

void BulletScene::ApplyImpulse(const RigidBody& body, const Vec3& impulse) {
  BodyProxy* b = FindBody(body);
  // Both the built state and the field are asked: a body just switched to kinematic is still
  // dynamic in Bullet until the next Sync, and should not be pushed.
  if (!b || b->builtKinematic || body.IsKinematic()) return;
  b->rigid->activate(true);  // a body at rest sleeps and would ignore the impulse
  b->rigid->applyCentralImpulse(ToBt(impulse));
}

}  // namespace bc
