#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostObject;
class btGhostPairCallback;
struct btOverlapFilterCallback;

namespace bc {

class Collider;
class Log;
class RigidBody;
class SceneObject;

/// The Bullet side of the physics service: one Bullet object per collider without a body (a
/// ghost object for a trigger), one rigid body with a compound shape of the solid colliders for
/// each object carrying a RigidBody, kept in step with the scene's objects.
class BulletScene {
 public:
  /// One exact touch of a trigger: the other object, its compound child, where and which way.
  struct TriggerTouch {
    const btCollisionObject* other;
    int childIndex;
    Vec3 point;
    Vec3 normal;  // from the other towards the one tested
  };
  BulletScene(const PhysicsSettings& settings, Log& log);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  /// Forgets whatever the object still has here; true if it had anything.
  bool DropObject(SceneObject& object);
  bool IsRegistered(const Collider& collider) const;
  /// A designer field of a collider or body on `owner` was written: the next sync compares what
  /// was built with the fields again.
  void FieldsChanged(const SceneObject& owner);
  /// Layers or gravity changed: every object is built again.
  void ApplySettings();

  /// Brings Bullet's objects to where the scene's objects stand (and rebuilds changed ones).
  void Sync();
  /// One simulation step of `dt`; dynamic bodies then move their objects.
  void Simulate(float dt);
  /// Every pair of colliders that touches now: trigger pairs exactly, solid pairs where a
  /// dynamic body takes part.
  void CollectContacts(std::vector<ContactPair>& out);

  std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius);
  std::optional<RaycastHit> Raycast(const Vec3& from, const Vec3& to, bool includeTriggers);

  bool HasBody(const RigidBody& body) const { return FindBody(body) != nullptr; }
  Vec3 Velocity(const RigidBody& body) const;
  Vec3 AngularVelocity(const RigidBody& body) const;
  void SetVelocity(const RigidBody& body, const Vec3& velocity);
  void ApplyImpulse(const RigidBody& body, const Vec3& impulse);

 private:
  static constexpr std::uint64_t kNeverPlaced = ~std::uint64_t{0};
  /// What a Bullet object's user pointer holds: whose it is, and which kind of proxy.
  struct ProxyTag {
    SceneObject* owner = nullptr;
    bool isBody = false;
    std::uint64_t build = 0;  // which building of a proxy this is: a new one may reuse an old one's address
  };
  /// A Bullet object's place as Bullet tests it, the bits of the rows of its turn and then of its
  /// position: a memo is reused only for the very same input (a -0 is not a 0 here).
  using Placement = std::array<std::uint32_t, 12>;
  static Placement PlacementOf(const btCollisionObject& object);
  /// The last exact test of a trigger against one object it overlaps. While neither has moved
  /// or been rebuilt, the test would give the same touches: they are reused, not tested again
  /// (a zombie beating on the wall stands still, and so does the wall).
  struct TouchMemo {
    const btCollisionObject* other = nullptr;
    std::uint64_t otherBuild = 0;
    Placement trigger{}, otherPlace{};
    std::vector<TriggerTouch> touches;
  };
  struct BodyProxy;
  struct ObjectEntry;
  /// A collider's Bullet side: its own object, or a child of its body's compound shape.
  struct ColliderProxy : ProxyTag {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static or ghost; empty inside a body
    BodyProxy* body = nullptr;
    int childIndex = -1;
    // What the proxy was built from, to notice designer changes.
    int builtShape = 0;
    Vec3 builtSize{0.0f}, builtCenter{0.0f};
    float builtRadius = 0.0f, builtHeight = 0.0f;
    bool builtTrigger = false;
    std::string builtLayer;
    Vec3 placedPosition{0.0f};
    Quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 placedCenter{0.0f};
    std::uint64_t placedVersion = kNeverPlaced;  // the owner's WorldVersion when placed
    // False only while the centre is known to equal placedCenter: set by every field write,
    // cleared when a placement of the unmoved proxy finds the centre the same.
    bool compareCenter = true;
    std::vector<TouchMemo> touchMemos;           // a trigger's: one per object it overlapped at the last look
  };
  struct BodyProxy : ProxyTag {
    ObjectEntry* entry = nullptr;  // the one it belongs to
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Collider*> children;  // by child index of the compound
    float builtMass = 0.0f;
    bool builtKinematic = false, builtGravity = true;
    bool inWorld = true;  // false: a shapeless kinematic body, kept out of Bullet's world
    Vec3 writtenPosition{0.0f};
    Quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t placedVersion = kNeverPlaced;  // kinematic: the owner's WorldVersion when placed
  };
  /// Everything registered on one scene object.
  struct ObjectEntry {
    SceneObject* owner = nullptr;
    std::size_t slot = 0;  // index in entries_
    std::vector<Collider*> colliders;
    RigidBody* body = nullptr;
    std::vector<std::unique_ptr<ColliderProxy>> proxies;
    std::unique_ptr<BodyProxy> bodyProxy;
    bool fieldsWritten = false;  // since the last rebuild or look
    Vec3 builtScale{1.0f};       // the owner's scale when its proxies were built
    std::uint64_t scaleSeenVersion = kNeverPlaced;  // the owner's WorldVersion when its scale was last compared
  };

  void Rebuild(SceneObject& owner, ObjectEntry& entry);
  void TearDown(ObjectEntry& entry);
  void BuildBody(SceneObject& owner, ObjectEntry& entry, const Vec3& scale, const Vec3& velocity, const Vec3& spin);
  std::unique_ptr<ColliderProxy> BuildProxy(Collider& collider, SceneObject& owner, const Vec3& scale) const;
  void AddOwnObject(ColliderProxy& proxy);
  static bool Related(const SceneObject* a, const SceneObject* b);
  friend class SceneOverlapFilter;
  static bool HasNothingToDo(const ObjectEntry& entry);
  void MarkForLook(const ObjectEntry& entry);
  bool NeedsRebuild(ObjectEntry& entry) const;
  bool FieldsDiffer(const ObjectEntry& entry) const;
  void SyncEntry(ObjectEntry& entry);
  bool PlaceProxy(ColliderProxy& proxy);
  TouchMemo TouchesOf(ColliderProxy& trigger, const Placement& triggerPlace, const btCollisionObject& other,
                      std::uint64_t otherBuild);
  void SyncBody(BodyProxy& body);
  int LayerOf(const Collider& collider) const;
  void WarnOfUnknownLayer(const Collider& collider);
  int GroupFor(int layer, bool still) const;
  int MaskFor(int layer, bool still) const;
  ObjectEntry& EntryFor(SceneObject& owner);
  void EraseEntry(const SceneObject& owner);
  void CompactEntries();
  const ObjectEntry* FindEntry(const SceneObject* owner) const;
  ObjectEntry* FindEntry(const SceneObject* owner);
  BodyProxy* FindBody(const RigidBody& body) const;
  Collider* ColliderAt(const btCollisionObject* object, int childIndex) const;
  void CollectTriggerContacts(std::vector<ContactPair>& out);
  void CollectSolidContacts(std::vector<ContactPair>& out);

  const PhysicsSettings& settings_;
  Log& log_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btGhostPairCallback> ghostPairs_;
  std::unique_ptr<btOverlapFilterCallback> overlapFilter_;
  // Walked in the order objects first registered here, never by address: the order in which
  // Bullet hears of moves shapes its broadphase tree, its pairs and so the simulation.
  std::vector<std::unique_ptr<ObjectEntry>> entries_;  // emptied slots wait for CompactEntries
  // One per slot of entries_, walked instead of them: 0 for an entry that had nothing to do at
  // its last look and has not been touched since (a living zombie's bones), which the walk skips.
  std::vector<std::uint8_t> mayHaveWork_;
  std::unordered_map<const SceneObject*, ObjectEntry*> entryOf_;  // for finding only, never walked
  std::size_t emptySlots_ = 0;
  /// A trigger as the contact look walks them: most of a horde's reach boxes overlap nothing, and
  /// such a one is passed over without reading its proxy.
  struct TriggerSlot {
    std::uint64_t serial = 0;  // its collider's
    ColliderProxy* proxy = nullptr;
    const btGhostObject* ghost = nullptr;
    bool hasMemos = false;  // the proxy keeps touches from its last look
  };
  std::vector<TriggerSlot> triggers_;  // by collider creation order
  /// Where the trigger of this collider serial is, or would go, in triggers_.
  std::vector<TriggerSlot>::iterator TriggerSlotFor(std::uint64_t serial);
  void AddTrigger(ColliderProxy& proxy);
  void RemoveTrigger(std::uint64_t serial);
  std::vector<TouchMemo> memoScratch_;                // the memos being made, swapped with a trigger's
  mutable std::uint64_t builds_ = 0;                  // proxies built so far
  std::vector<BodyProxy*> dynamicBodies_;             // in the order they were built
};

}  // namespace bc
