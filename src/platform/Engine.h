#pragma once
// The engine the game stands on: it owns the scene's objects and runs the frame loop.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/LevelLoader.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/SceneList.h"
#include "platform/SceneObject.h"
#include "platform/Scheduler.h"
#include "platform/Template.h"

namespace bc {

class Engine;

/// What killed an object: the kind of blow ("blast", "bullet"; "other" when something set the
/// kill without a weapon) and the creation number of the weapon's object (0 when none).
struct DeathCause {
  std::string_view kind = "other";
  long long weaponId = 0;
};

/// Watches what happens in the engine without taking part (the trace, tests).
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  /// A scene is about to replace the current one: every object not kept is still there.
  virtual void OnSceneUnloading(Engine&) {}
  virtual void OnSceneLoaded(Engine&, int /*buildIndex*/, const std::string& /*name*/) {}
  /// A new object exists (its name and parent are set; components and transform may follow).
  virtual void OnObjectCreated(Engine&, SceneObject&) {}
  virtual void OnClone(Engine&, const Template&, SceneObject& /*clone*/) {}
  virtual void OnRemove(Engine&, SceneObject&) {}
  virtual void OnActiveChanged(Engine&, SceneObject&, bool /*active*/) {}
  virtual void OnLog(Engine&, std::string_view /*line*/) {}
  virtual void OnReport(Engine&, std::string_view /*service*/, std::string_view /*call*/,
                        const std::vector<std::string>& /*arguments*/) {}
  virtual void OnPointer(Engine&, std::string_view /*kind*/, Vec2 /*screen*/, int /*button*/) {}
  /// A creature died (before its removal, which follows in the same frame).
  virtual void OnDeath(Engine&, SceneObject& /*victim*/, const DeathCause&) {}
  virtual void OnFrameEnd(Engine&) {}
};

/// A service that steps with the frame (physics, navigation): the frame loop calls it at its
/// place in the order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// After the physics-step handlers of one fixed step: simulate and deliver contacts.
  virtual void PhysicsStep(float /*step*/) {}
  /// Move navigation agents, before the after-frame steps.
  virtual void NavigationStep(float /*dt*/) {}
  /// A scene's objects have all been created.
  virtual void SceneLoaded(const SceneDesc&) {}
  /// An object is about to be freed (its components' destroy steps have run).
  virtual void ObjectRemoved(SceneObject&) {}
};

/// The pointer as the input source sees it this frame (window, bot or script).
struct PointerState {
  Vec2 position{0.0f};  ///< screen pixels, origin bottom left
  bool primary = false;
  bool secondary = false;
};

class Engine {
 public:
  /// Fixed length of a physics step, in seconds.
  static constexpr float kPhysicsStep = 0.02f;
  /// Virtual screen of headless runs: portrait, as on a phone.
  static constexpr int kDefaultScreenWidth = 720;
  static constexpr int kDefaultScreenHeight = 1280;

  explicit Engine(std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Time ----
  const Clock& GetClock() const { return clock_; }
  double Now() const { return clock_.now; }
  float DeltaTime() const { return clock_.deltaTime; }
  long long FrameCount() const { return clock_.frame; }
  /// The game is running (not being edited); always true for this engine.
  bool IsPlaying() const { return true; }

  // ---- Objects ----
  /// A new empty active object, as a root or under `parent`.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Builds a live copy of the template; its creation and enable steps run before this returns.
  SceneObject* Clone(const Template& templ, const Vec3& position, const Quat& rotation,
                     SceneObject* parent = nullptr);
  /// Removes the object and its subtree at the end of this frame.
  void Destroy(SceneObject* object);
  /// Removes the object and its subtree at the end of the first frame `delay` seconds from now.
  void Destroy(SceneObject* object, double delay);
  /// Keeps a root object (the object is made a root) when another scene is loaded.
  void KeepAcrossLoads(SceneObject* object);

  /// The first live T (exact class) on an active object, in creation order; nullptr if none.
  template <class T>
  T* FindOne(bool includeInactive = false) const {
    T* found = nullptr;
    VisitClass<T>(includeInactive, [&](T& t) { found = &t; return false; });
    return found;
  }
  /// Every live T (exact class) on active objects, in creation order.
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitClass<T>(includeInactive, [&](T& t) { out.push_back(&t); return true; });
    return out;
  }
  template <class T>
  std::size_t CountAll(bool includeInactive = false) const {
    std::size_t n = 0;
    VisitClass<T>(includeInactive, [&](T&) { ++n; return true; });
    return n;
  }
  /// Calls visit(T&) for every live T on active objects until it returns false.
  template <class T, class F>
  void VisitClass(bool includeInactive, F&& visit) const {
    VisitType(TypeIndexOf<T>(), includeInactive, [&](Component& c) { return visit(static_cast<T&>(c)); });
  }
  /// A number that moves on whenever the live components of a class on active objects may have
  /// changed: one attached or freed, or an object carrying one shown, hidden or moved under
  /// another. While it stands, a list of them taken before is still exact (see Census).
  std::uint64_t ClassVersion(std::size_t type) const { return type < classVersions_.size() ? classVersions_[type] : 0; }
  /// Calls visit(Component&) for every live component of the class with this type index.
  template <class F>
  void VisitType(std::size_t type, bool includeInactive, F&& visit) const {
    if (type >= classLists_.size()) return;
    for (Component* c : classLists_[type]) {
      if (!c || (!includeInactive && !c->Object()->ActiveInHierarchy())) continue;
      if (!visit(*c)) return;
    }
  }
  /// A live object by path ("Root/Child"), or nullptr.
  SceneObject* FindObject(std::string_view path) const;
  /// Calls visit(SceneObject&) for every live object, in creation order.
  template <class F>
  void VisitObjects(F&& visit) const {
    for (const auto& o : objects_)
      if (o) visit(*o);
  }
  /// Root objects in creation order.
  std::vector<SceneObject*> Roots() const;
  /// The slots of this engine's objects, which its handles test (loops over many handles
  /// fetch it once).
  const ObjectTable& Objects() const { return table_.slots; }
  std::size_t ObjectCount() const { return objects_.size(); }

  // ---- Roles: parts of the game that one component plays at a time ----
  /// The component that plays `Role` in this engine (the level's controller, the reporter kept
  /// across loads), or nullptr while none does or once its object is removed.
  template <class Role>
  Role* FindRole() const {
    const RoleSlot* slot = SlotOf(RoleKey<Role>());
    return slot && slot->owner ? static_cast<Role*>(slot->player) : nullptr;
  }
  /// `player`, carried by `owner`, plays `Role` from now on, until its object is removed or
  /// another takes the role.
  template <class Role>
  void TakeRole(Component& owner, Role& player) {
    RoleSlot& slot = SlotFor(RoleKey<Role>());
    slot.owner = Ref<Component>(&owner);
    slot.player = static_cast<void*>(&player);
  }
  /// `owner` gives up `Role`; nothing changes if another plays it.
  template <class Role>
  void LeaveRole(const Component& owner) {
    RoleSlot& slot = SlotFor(RoleKey<Role>());
    if (slot.owner == &owner) slot.owner.Reset();
  }

  // ---- Timed routines and delayed calls ----
  Scheduler& GetScheduler() { return scheduler_; }

  // ---- Scenes ----
  void SetSceneList(SceneList list) { sceneList_ = std::move(list); }
  const SceneList& GetSceneList() const { return sceneList_; }
  /// Loads the scene at the end of this frame.
  void LoadScene(int buildIndex);
  /// Loads a scene at once (before the first frame). On a bad scene nothing changes.
  bool LoadSceneNow(int buildIndex, std::vector<std::string>& errors);
  /// Replaces the scene at once by a description (kept objects stay); the description must
  /// outlive every object made from it. Tests and tools use this; games load by build index.
  void LoadSceneDesc(const SceneDesc& desc, int buildIndex, const std::string& name);
  int ActiveSceneIndex() const { return activeSceneIndex_; }
  const std::string& ActiveSceneName() const { return activeSceneName_; }
  LevelLoader& Loader() { return loader_; }

  // ---- Frame ----
  /// Runs one frame of `dt` seconds, every phase in order.
  void Frame(double dt);

  // ---- Input ----
  /// The input source sets the pointer before each frame.
  void SetPointer(const PointerState& state) { pointerNext_ = state; }
  const PointerState& Pointer() const { return pointer_; }
  /// What the primary button went down on and still holds; nullptr when nothing is held.
  const SceneObject* PressedObject() const { return pressed_.Get(); }
  /// Finds the object under a screen point (set by the physics service). It is asked only while
  /// a button is down or has just changed, or when the pointer moved: a pointer at rest with no
  /// button down hovers what was under it when it last moved.
  void SetPicker(std::function<SceneObject*(Vec2)> picker) {
    picker_ = std::move(picker);
    pickedAt_.reset();
  }
  void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

  // ---- Services ----
  Random& Rng() { return random_; }
  Log& GetLog() { return log_; }
  void AddObserver(EngineObserver* observer);
  void RemoveObserver(EngineObserver* observer);
  /// Adds a service that steps with the frame; the engine owns it and frees it last.
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(raw);
    ownedSystems_.push_back(std::move(system));
    return raw;
  }
  /// The service of class T, or nullptr.
  template <class T>
  T* FindSystem() const {
    for (EngineSystem* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }
  /// Passes a call to an outside service on to the observers (the trace).
  void NotifyReport(std::string_view service, std::string_view call, const std::vector<std::string>& args);
  /// Tells the observers that `victim` died, and of what.
  void NotifyDeath(SceneObject& victim, const DeathCause& cause);

  /// Number of timed routines waiting.
  std::size_t RoutineCount() const { return scheduler_.RoutineCount(); }

  // ---- Used by SceneObject and Component ----
  void AttachComponent(SceneObject& object, std::unique_ptr<Component> component, std::size_t typeIndex,
                       std::uint16_t hooks);
  void ComponentEnabledChanged(Component& component);
  /// `shown`: the object's own flag changed (not a re-parenting), which observers hear of.
  void ObjectActiveChanged(SceneObject& object, bool shown);

 private:
  struct RoleSlot {
    const void* role = nullptr;
    Ref<Component> owner;
    void* player = nullptr;  // owner, as the class of the role
  };
  /// One address for each role class, the same in every file.
  template <class Role>
  static const void* RoleKey() {
    static const char key = 0;
    return &key;
  }
  const RoleSlot* SlotOf(const void* role) const;
  RoleSlot& SlotFor(const void* role);

  // Frame phases, in order.
  /// Everything that runs the game's steps, up to the removals.
  void RunSteps(double dt);
  void RunFirstFrameSteps();
  void RunPhysics(double dt);
  void RoutePointer();
  /// The object under the pointer this frame, picked anew only when the pointer is in use.
  SceneObject* Over(const PointerState& previous);
  /// The steps that walk lists of behaviours, each list holding only the behaviours whose class
  /// has that step (a horde's animators have no per-frame step, its zombies no after-frame one).
  enum StepList : std::size_t { kPhysicsSteps, kFrameSteps, kAfterFrameSteps, kStepLists };
  static constexpr std::uint16_t kStepHooks[kStepLists] = {HookBits::physicsStep, HookBits::frame,
                                                          HookBits::afterFrame};
  template <class F>
  void ForEachRunnable(StepList list, F&& step);
  void RunRemovals();
  void RunSceneLoad();

  SceneObject* NewObject(std::string name, SceneObject* parent);
  std::vector<SceneObject*> Instantiate(const std::vector<const ObjectDesc*>& roots,
                                        const std::vector<SceneObject*>& parents);
  void RunCreationAndEnable(const std::vector<SceneObject*>& objects);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void RemoveNow(SceneObject& root, bool notify);
  /// Removes everything marked for removal, and what their destroy steps mark in turn.
  void FlushRemovals(bool notify);
  void FreeObject(SceneObject& object);
  void CompactLists();
  void ClearScene(bool keepMarked);
  bool Runnable(const Behaviour& b) const {
    return b.started_ && b.enabled_ && b.object_->activeInHierarchy_;
  }

  /// Holds the engine's object table from first to last: every other member may test handles
  /// while it is made or ended.
  struct TableLease {
    TableLease() : slots(ObjectTable::Lease()) {}
    ~TableLease() { ObjectTable::Return(slots); }
    TableLease(const TableLease&) = delete;
    TableLease& operator=(const TableLease&) = delete;
    ObjectTable& slots;
  };
  TableLease table_;

  Clock clock_;
  Scheduler scheduler_{clock_, table_.slots};
  Random random_;
  Log log_;
  LevelLoader loader_;
  SceneList sceneList_;
  int activeSceneIndex_ = -1;
  std::string activeSceneName_;
  int pendingSceneLoad_ = -1;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  long long objectsCreated_ = 0;
  std::vector<std::vector<Component*>> classLists_;
  std::vector<std::uint64_t> classVersions_;  // by type index; see ClassVersion
  void ClassChanged(std::size_t type);
  // Per step: by execution order, then creation order.
  std::array<std::map<int, std::vector<Behaviour*>>, kStepLists> steppers_;
  std::vector<Ref<Behaviour>> notStarted_;
  bool notStartedAdded_ = false;  // since notStarted_ was last sorted
  std::vector<Ref<SceneObject>> removals_;
  struct DelayedRemoval {
    Ref<SceneObject> object;
    double dueTime;
  };
  std::vector<DelayedRemoval> delayedRemovals_;
  bool listsDirty_ = false;
  int instantiating_ = 0;  // while > 0, new components wait for the instantiation's own steps
  long long physicsStepsDone_ = 0;
  bool inFrame_ = false;   // Frame is running
  bool stepping_ = false;  // the frame's steps are running: removals wait for the frame's end

  PointerState pointer_, pointerNext_;
  std::function<SceneObject*(Vec2)> picker_;
  Ref<SceneObject> pressed_;
  Ref<SceneObject> hovered_;  // under the pointer at the last pick
  std::optional<Vec2> pickedAt_;  // where the last pick looked; none yet
  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;

  std::vector<RoleSlot> roles_;  // a handful: looked through in order
  std::vector<EngineObserver*> observers_;
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
};

}  // namespace bc
