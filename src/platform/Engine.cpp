/*
 * Makes and frees the scene's objects, files their components in per-class and per-step lists, and
 * drives each frame. Frame advances the clock, runs the steps, then frees marked objects, then
 * loads a requested scene, so the steps' loops never lose an object they are walking. Instantiate
 * builds objects without running their steps; Clone and LoadSceneDesc then call
 * RunCreationAndEnable on the result. Components and objects store their own list index, which
 * FreeObject uses to blank slots and CompactLists renews.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/CloseHoles.h"
#include "platform/Contract.h"

namespace bc {

Engine::Engine(std::uint64_t seed) : random_(seed) {
  log_.SetListener([this](std::string_view line) {
    for (EngineObserver* o : observers_) o->OnLog(*this, line);
  });
}

Engine::~Engine() {
  // The scene goes while the scheduler and the systems are still there, since removal calls
  // ObjectRemoved on each system and ForgetRemoved on the scheduler. Passing false takes objects
  // marked by KeepAcrossLoads too.
  ClearScene(false);
  scheduler_.Clear();
  systems_.clear();
  ownedSystems_.clear();
}

// ---- Frame -------------------------------------------------------------------------------

namespace {

/// Sets a flag for as long as it lives.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void Engine::Frame(double dt) {
  BC_EXPECT(!inFrame_,
            "Engine::Frame was called from inside a frame (by a step, a routine, a delayed call or an "
            "observer); frames run one after another, from the loop that owns the engine");
  const FlagScope frame(inFrame_);
  ++clock_.frame;
  clock_.now += dt;
  clock_.deltaTime = static_cast<float>(dt);

  RunSteps(dt);
  RunRemovals();
  RunSceneLoad();
  for (EngineObserver* o : observers_) o->OnFrameEnd(*this);
}

void Engine::RunSteps(double dt) {
  // While these run, objects are only marked for removal: the loops below walk the live lists.
  const FlagScope steps(stepping_);
  RunFirstFrameSteps();
  RunPhysics(dt);
  RoutePointer();
  ForEachRunnable(kFrameSteps, [](Behaviour& b) { b.OnFrame(); });
  scheduler_.ResumeDue();
  scheduler_.RunDueCalls();
  for (EngineSystem* s : systems_) s->NavigationStep(static_cast<float>(dt));
  ForEachRunnable(kAfterFrameSteps, [](Behaviour& b) { b.OnAfterFrame(); });
}

template <class F>
void Engine::ForEachRunnable(StepList list, F&& step) {
  // Steps may clone (appending to a bucket, even a new bucket) but never remove before the end of
  // the frame, so indices stay valid; behaviours added now have not started and are skipped.
  for (auto& [order, bucket] : steppers_[list]) {
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      Behaviour* b = bucket[i];
      if (b && Runnable(*b)) step(*b);
    }
  }
}

void Engine::RunFirstFrameSteps() {
  if (notStarted_.empty()) return;
  // Emptied references must go before the sort, which reads order_ through each one.
  std::erase_if(notStarted_, [](const Ref<Behaviour>& r) { return !r; });
  // What still waits from the last frame is in order already (a hidden scene's behaviours wait
  // for ever): only newcomers need the sort.
  if (notStartedAdded_)
    std::stable_sort(notStarted_.begin(), notStarted_.end(),
                     [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) { return a->order_ < b->order_; });
  // Lowered before any step runs: a clone made by one raises it again, and the next frame sorts.
  notStartedAdded_ = false;
  // First-frame steps may clone: their new behaviours land in notStarted_ and wait for the next frame.
  std::vector<Ref<Behaviour>> pending;
  pending.swap(notStarted_);
  std::vector<Ref<Behaviour>> waiting;
  for (const Ref<Behaviour>& ref : pending) {
    Behaviour* b = ref.Get();
    if (!b || b->started_) continue;
    // A behaviour made in frame 7 starts in frame 8 at the earliest. One that is disabled or on an
    // inactive object stays in the waiting list until its enable step has run.
    if (b->createdFrame_ < clock_.frame && b->enableCalled_) {
      b->started_ = true;
      b->OnFirstFrame();
    } else {
      waiting.push_back(ref);
    }
  }
  waiting.insert(waiting.end(), notStarted_.begin(), notStarted_.end());
  notStarted_.swap(waiting);
}

// Runs the steps due by now less those already done, so a frame may run none or several. With a
// step of 0.02 s, now = 0.05 gives 2.5 and thus 2 steps due; at 0.07 it is 3, so one more runs.
// The added 1e-6 keeps a quotient that rounding left just under a whole number from delaying its
// step.
void Engine::RunPhysics(double dt) {
  (void)dt;
  // Count steps from the clock itself so that the rhythm never drifts.
  const long long due = static_cast<long long>(std::floor(clock_.now / kPhysicsStep + 1e-6));
  while (physicsStepsDone_ < due) {
    ++physicsStepsDone_;
    // Physics steps read the fixed step from the clock; the frame's own length is put back after
    // the loop for the steps that follow.
    clock_.deltaTime = kPhysicsStep;
    ForEachRunnable(kPhysicsSteps, [](Behaviour& b) { b.OnPhysicsStep(); });
    for (EngineSystem* s : systems_) s->PhysicsStep(kPhysicsStep);
  }
  clock_.deltaTime = static_cast<float>(dt);
}

template <class F>
static void ForEachRunnableOn(SceneObject* object, F&& step) {
  if (!object) return;
  const auto& comps = object->Components();
  for (std::size_t i = 0; i < comps.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(comps[i].get()); b && b->HasStarted() && b->IsActiveAndEnabled())
      step(*b);
}

SceneObject* Engine::Over(const PointerState& previous) {
  // Each pick syncs the whole physics scene before its ray; an idle pointer (every headless
  // frame between the bot's swipes) needs none.
  const bool buttons = pointer_.primary || pointer_.secondary || previous.primary || previous.secondary;
  // With no button down now or a frame ago, a still pointer keeps its last pick, even if something
  // else has moved under it.
  if (buttons || pickedAt_ != pointer_.position) {
    hovered_ = Ref<SceneObject>(picker_ ? picker_(pointer_.position) : nullptr);
    pickedAt_ = pointer_.position;
  }
  return hovered_.Get();
}

void Engine::RoutePointer() {
  const PointerState previous = pointer_;
  // Presses and releases are found by comparing the state taken over here with the one before it:
  // false then true is a press, true then true a drag.
  pointer_ = pointerNext_;
  auto notify = [&](std::string_view kind, int button) {
    for (EngineObserver* o : observers_) o->OnPointer(*this, kind, pointer_.position, button);
  };
  if (pointer_.secondary != previous.secondary) notify(pointer_.secondary ? "press" : "release", 1);

  SceneObject* over = Over(previous);
  if (pointer_.primary && !previous.primary) {
    notify("press", 0);
    // Kept so that drag and release reach the object where the press began, even after the pointer
    // has left it.
    pressed_ = Ref<SceneObject>(over);
    ForEachRunnableOn(over, [](Behaviour& b) { b.OnPointerPress(); });
  } else if (!pointer_.primary && previous.primary) {
    notify("release", 0);
    SceneObject* pressed = pressed_.Get();
    pressed_.Reset();
    ForEachRunnableOn(pressed, [](Behaviour& b) { b.OnPointerRelease(); });
  } else if (pointer_.primary) {
    if (pointer_.position != previous.position) notify("drag", 0);
    ForEachRunnableOn(pressed_.Get(), [](Behaviour& b) { b.OnPointerDrag(); });
  }
  ForEachRunnableOn(over, [](Behaviour& b) { b.OnPointerHover(); });
}

// ---- Objects -----------------------------------------------------------------------------

SceneObject* Engine::NewObject(std::string name, SceneObject* parent) {
  BC_EXPECT(!parent || &parent->GetEngine() == this,
            "an object was made under a parent of another engine: " + parent->Path() +
                " (each engine's objects form a scene of their own)");
  auto owned = std::make_unique<SceneObject>(*this, table_.slots.Acquire(), std::move(name));
  SceneObject* object = owned.get();
  object->creationNumber_ = static_cast<std::uint32_t>(++objectsCreated_);
  object->storeIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    object->transform_.parent_ = parent;
    parent->transform_.children_.push_back(object);
  }
  object->RefreshActiveInHierarchy();
  for (EngineObserver* o : observers_) o->OnObjectCreated(*this, *object);
  return object;
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) { return NewObject(std::move(name), parent); }

void Engine::AttachComponent(SceneObject& object, std::unique_ptr<Component> owned, std::size_t typeIndex,
                             std::uint16_t hooks) {
  Component* c = owned.get();
  c->object_ = &object;
  c->typeIndex_ = typeIndex;
  c->hooks_ = hooks;
  c->createdFrame_ = clock_.frame;
  if (classLists_.size() <= typeIndex) classLists_.resize(typeIndex + 1);
  c->classListIndex_ = classLists_[typeIndex].size();
  classLists_[typeIndex].push_back(c);
  ClassChanged(typeIndex);
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    // The order is read once and stored. FreeObject looks up the bucket by it, so changing order_
    // afterwards would blank a slot in the wrong bucket.
    b->order_ = b->ExecutionOrder();
    for (std::size_t list = 0; list < kStepLists; ++list) {
      if (!c->HasHook(kStepHooks[list])) continue;
      auto& bucket = steppers_[list][b->order_];
      b->stepIndex_[list] = bucket.size();
      bucket.push_back(b);
    }
    notStarted_.push_back(Ref<Behaviour>(b));
    notStartedAdded_ = true;
  }
  object.components_.push_back(std::move(owned));
  // Inside Instantiate the fields are not set yet, so activation is left to RunCreationAndEnable;
  // on an inactive object it waits for ObjectActiveChanged. The component is already in the
  // object's list, so its creation step can find it there.
  if (instantiating_ == 0 && object.activeInHierarchy_) {
    Activate(*c);
  }
}

// A changed version makes Census refill its list. Attaching, freeing and a change of an object's
// active state count; switching a component's enabled flag does not, so users of such a list must
// check that themselves.
void Engine::ClassChanged(std::size_t type) {
  if (classVersions_.size() <= type) classVersions_.resize(type + 1, 0);
  ++classVersions_[type];
}

// Each flag is raised before its step is called, so a step that leads back here does not run
// twice. The second test comes after OnCreate because that step may have disabled the component or
// hidden its object; OnEnable then waits.
void Engine::Activate(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (c.enabled_ && !c.enableCalled_ && c.object_->activeInHierarchy_) {
    c.enableCalled_ = true;
    c.OnEnable();
  }
}

// Testing enableCalled_ pairs each OnDisable with an earlier OnEnable, and a second call does
// nothing.
void Engine::Deactivate(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

void Engine::ComponentEnabledChanged(Component& c) {
  if (instantiating_ > 0 || !c.created_ || !c.object_->activeInHierarchy_) return;
  if (c.enabled_) Activate(c);
  else Deactivate(c);
}

void Engine::ObjectActiveChanged(SceneObject& object, bool shown) {
  // Recompute the subtree's flags first, then run the steps of the components whose state moved.
  std::vector<SceneObject*> changed;
  object.VisitSubtree(true, [&](const SceneObject& cref) {
    auto& o = const_cast<SceneObject&>(cref);
    const bool before = o.activeInHierarchy_;
    o.RefreshActiveInHierarchy();
    if (o.activeInHierarchy_ != before) changed.push_back(&o);
    return true;
  });
  for (const SceneObject* o : changed)
    for (const auto& c : o->components_) ClassChanged(c->typeIndex_);
  if (shown)
    for (EngineObserver* obs : observers_) obs->OnActiveChanged(*this, object, object.activeSelf_);
  if (changed.empty() || instantiating_ > 0) return;
  if (changed.front()->activeInHierarchy_) {
    RunCreationAndEnable(changed);
  } else {
    for (SceneObject* o : changed)
      for (std::size_t i = 0; i < o->components_.size(); ++i) Deactivate(*o->components_[i]);
  }
}

void Engine::RunCreationAndEnable(const std::vector<SceneObject*>& objects) {
  // All creation steps first, then all enable steps, as a scene load does. Steps may add
  // components, so walk by index.
  for (SceneObject* o : objects) {
    // An earlier object's step may have hidden this one; it is then skipped and gets its steps
    // when shown again.
    if (!o->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
      }
    }
  }
  for (SceneObject* o : objects) {
    if (!o->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) Activate(*o->components_[i]);
  }
}

namespace {

// Lists a parent before its children and the children in order: A with children B and C, where B
// has child D, gives A, B, D, C. Object references in field values are indices into this order,
// counted through all roots.
void CollectPreOrder(const ObjectDesc& d, std::vector<const ObjectDesc*>& out) {
  out.push_back(&d);
  for (const ObjectDesc& child : d.children) CollectPreOrder(child, out);
}

// An index within the nodes becomes that object; anything else, -1 for instance, becomes null.
// With the nodes A, B, D, C, index 2 is D. The component stays null without an object or without a
// findRefTarget on the field.
FieldValue Resolve(const FieldValue& v, const std::vector<SceneObject*>& nodes, const FieldInfo& field) {
  if (v.isList) {
    FieldValue out = v;
    for (FieldValue& e : out.list) e = Resolve(e, nodes, field);
    return out;
  }
  if (v.kind != FieldKind::object && v.kind != FieldKind::component) return v;
  FieldValue out = v;
  out.object = v.i >= 0 && static_cast<std::size_t>(v.i) < nodes.size() ? nodes[static_cast<std::size_t>(v.i)] : nullptr;
  out.component = out.object && field.findRefTarget ? field.findRefTarget(*out.object) : nullptr;
  return out;
}

}  // namespace

std::vector<SceneObject*> Engine::Instantiate(const std::vector<const ObjectDesc*>& roots,
                                              const std::vector<SceneObject*>& parents) {
  std::vector<const ObjectDesc*> descs;
  for (const ObjectDesc* r : roots) CollectPreOrder(*r, descs);
  std::vector<SceneObject*> nodes;
  nodes.reserve(descs.size());
  // While this is above 0, AttachComponent and ComponentEnabledChanged run no steps, so no
  // component acts before its fields are set. The caller must run RunCreationAndEnable on the
  // returned nodes.
  ++instantiating_;
  // Objects first, so that references between them can be resolved in any direction.
  for (std::size_t r = 0; r < roots.size(); ++r) {
    std::vector<std::pair<const ObjectDesc*, SceneObject*>> todo{{roots[r], parents[r]}};
    while (!todo.empty()) {
      auto [d, parent] = todo.back();
      todo.pop_back();
      SceneObject* o = NewObject(d->name, parent);
      o->SetTag(d->tag);
      o->activeSelf_ = d->active;
      o->RefreshActiveInHierarchy();
      o->transform_.localPosition_ = d->position;
      o->transform_.localRotation_ = d->rotation;
      o->transform_.localScale_ = d->scale;
      o->transform_.MarkDirty();
      nodes.push_back(o);
      // Children are stacked last to first so that the first is popped first. That matches
      // CollectPreOrder and makes nodes[n] the object of descs[n], which the loops below depend
      // on.
      for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) todo.push_back({&*it, o});
    }
  }
  for (std::size_t n = 0; n < descs.size(); ++n)
    for (const ComponentDesc& cd : descs[n]->components) {
      std::unique_ptr<Component> c = cd.cls->create();
      c->enabled_ = cd.enabled;
      AttachComponent(*nodes[n], std::move(c), cd.cls->typeIndex, cd.cls->hooks);
    }
  for (std::size_t n = 0; n < descs.size(); ++n) {
    // Values are set once every component exists, so a reference may point forward. No step has
    // run that could add a component, so comps[k] is still the one made from description k.
    const auto& comps = nodes[n]->components_;
    for (std::size_t k = 0; k < descs[n]->components.size(); ++k)
      for (const auto& [field, value] : descs[n]->components[k].values)
        field->set(*comps[k], Resolve(value, nodes, *field));
  }
  --instantiating_;
  return nodes;
}

SceneObject* Engine::Clone(const Template& templ, const Vec3& position, const Quat& rotation, SceneObject* parent) {
  std::vector<SceneObject*> nodes = Instantiate({&templ.root}, {parent});
  SceneObject* root = nodes.front();
  // The pose is set between building and the creation steps, so OnCreate and the observers see the
  // clone where it was asked for.
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  for (EngineObserver* o : observers_) o->OnClone(*this, templ, *root);
  RunCreationAndEnable(nodes);
  return root;
}

void Engine::Destroy(SceneObject* object) {
  if (!object || object->removing_) return;
  BC_EXPECT(&object->engine_ == this, "Destroy was given an object of another engine: " + object->Path());
  // The object stays in the scene until FlushRemovals frees it; this mark keeps a second request
  // from queueing it twice.
  object->removing_ = true;
  removals_.push_back(Ref<SceneObject>(object));
}

void Engine::Destroy(SceneObject* object, double delay) {
  if (!object) return;
  BC_EXPECT(&object->engine_ == this, "Destroy was given an object of another engine: " + object->Path());
  if (delay <= 0.0) return Destroy(object);
  // The object is not marked yet, so it can still be destroyed sooner; the reference is then empty
  // and RunRemovals drops the entry.
  delayedRemovals_.push_back({Ref<SceneObject>(object), clock_.now + delay});
}

void Engine::KeepAcrossLoads(SceneObject* object) {
  if (!object) return;
  // ClearScene looks at the mark on roots alone, so a child must leave its parent or it would go
  // with it.
  if (object->transform_.parent_) object->SetParent(nullptr, true);
  object->keepAcrossLoads_ = true;
}

SceneObject* Engine::FindObject(std::string_view path) const {
  // "/Level/Gate/Hinge" looks for the root "Level" and asks it for "Gate/Hinge". The first root of
  // that name decides, even if a later one of the same name has the child.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& o : objects_)
    if (o && !o->transform_.parent_ && o->name_ == rootName)
      return slash == std::string_view::npos ? o.get() : o->FindChild(path.substr(slash + 1));
  return nullptr;
}

std::vector<SceneObject*> Engine::Roots() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_)
    if (o && !o->transform_.parent_) roots.push_back(o.get());
  return roots;
}

// ---- Removal -----------------------------------------------------------------------------

void Engine::RunRemovals() {
  // Delayed requests that are due join this frame's removals. The tolerance lets one fall due when
  // adding up frame times left now a hair short.
  for (DelayedRemoval& d : delayedRemovals_)
    if (d.object && clock_.now >= d.dueTime - Scheduler::kTolerance) {
      Destroy(d.object.Get());
      d.object.Reset();
    }
  std::erase_if(delayedRemovals_, [](const DelayedRemoval& d) { return !d.object; });
  if (removals_.empty()) return;
  FlushRemovals(true);
  scheduler_.ForgetRemoved();
  CompactLists();
}

void Engine::FlushRemovals(bool notify) {
  // Destroy steps may remove further objects; keep going until none is left.
  while (!removals_.empty()) {
    std::vector<Ref<SceneObject>> batch;
    batch.swap(removals_);
    // If a parent and its child are both in the batch, removing the parent frees the child as
    // well, and the child's reference then yields null.
    for (const Ref<SceneObject>& r : batch)
      if (SceneObject* o = r.Get()) RemoveNow(*o, notify);
  }
}

// The order matters: observers see the subtree whole, its components are disabled before the first
// is destroyed, and the systems hear while the components still exist. Unlinking and freeing come
// last, so no step or system meets a freed object of this subtree.
void Engine::RemoveNow(SceneObject& root, bool notify) {
  BC_EXPECT(!stepping_, "an object was removed at once while the frame's steps run (" + root.Path() +
                            "); Destroy marks it, and the frame removes it at its end");
  std::vector<SceneObject*> subtree;
  root.VisitSubtree(true, [&](const SceneObject& o) {
    subtree.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  if (notify)
    for (EngineObserver* o : observers_) o->OnRemove(*this, root);
  for (SceneObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) Deactivate(*o->components_[i]);
  for (SceneObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_) {
        c.created_ = false;
        c.OnDestroy();
      }
    }
  for (SceneObject* o : subtree)
    for (EngineSystem* s : systems_) s->ObjectRemoved(*o);
  if (SceneObject* parent = root.transform_.parent_) {
    auto& siblings = parent->transform_.children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &root));
    root.transform_.parent_ = nullptr;
    root.transform_.MarkDirty();
  }
  if (pressed_.Get() && std::find(subtree.begin(), subtree.end(), pressed_.Get()) != subtree.end()) pressed_.Reset();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
}

// Slots are set to null rather than erased: erasing would shift later entries and make their
// stored indices wrong. Several objects can thus be freed before CompactLists closes the holes in
// one pass.
void Engine::FreeObject(SceneObject& object) {
  for (const auto& c : object.components_) {
    classLists_[c->typeIndex_][c->classListIndex_] = nullptr;
    ClassChanged(c->typeIndex_);
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      for (std::size_t list = 0; list < kStepLists; ++list)
        if (c->HasHook(kStepHooks[list])) steppers_[list][b->order_][b->stepIndex_[list]] = nullptr;
  }
  table_.slots.Release(object.id_);
  listsDirty_ = true;
  objects_[object.storeIndex_].reset();  // frees the object and its components
}

// After B is freed, [A, null, C] becomes [A, C] and C's stored index goes from 2 to 1; a stale
// index would make FreeObject blank another entry's slot. This must not run while a loop walks
// these lists.
void Engine::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (auto& list : classLists_) CloseHoles(list, [](Component* c, std::size_t i) { c->classListIndex_ = i; });
  for (std::size_t list = 0; list < kStepLists; ++list)
    for (auto& [order, bucket] : steppers_[list])
      CloseHoles(bucket, [list](Behaviour* b, std::size_t i) { b->stepIndex_[list] = i; });
  CloseHoles(objects_, [](const std::unique_ptr<SceneObject>& o, std::size_t i) { o->storeIndex_ = i; });
}

void Engine::ClearScene(bool keepMarked) {
  for (SceneObject* root : Roots())
    if (!keepMarked || !root->keepAcrossLoads_) RemoveNow(*root, false);
  FlushRemovals(false);  // destroy steps may have asked for more
  delayedRemovals_.clear();
  pressed_.Reset();
  scheduler_.ForgetRemoved();
  CompactLists();
}

// ---- Scenes ------------------------------------------------------------------------------

void Engine::LoadScene(int buildIndex) { pendingSceneLoad_ = buildIndex; }

void Engine::RunSceneLoad() {
  if (pendingSceneLoad_ < 0) return;
  const int index = pendingSceneLoad_;
  // Cleared before loading, so a LoadScene call from a creation step of the new scene stands for
  // the next frame. Of several requests in one frame the last counts.
  pendingSceneLoad_ = -1;
  std::vector<std::string> errors;
  if (!LoadSceneNow(index, errors))
    for (const std::string& e : errors) log_.Write("error: " + e);
}

bool Engine::LoadSceneNow(int buildIndex, std::vector<std::string>& errors) {
  // An unknown index and a file that does not load both return before LoadSceneDesc is called, so
  // the current scene stays as it is.
  const SceneEntry* entry = sceneList_.At(buildIndex);
  if (!entry) {
    errors.push_back("no scene with build index " + std::to_string(buildIndex) + " (the scene list has " +
                     std::to_string(sceneList_.Count()) + ")");
    return false;
  }
  const SceneDesc* desc = loader_.LoadFile(entry->file, errors);
  if (!desc) return false;
  LoadSceneDesc(*desc, buildIndex, entry->name);
  return true;
}

void Engine::LoadSceneDesc(const SceneDesc& desc, int buildIndex, const std::string& name) {
  BC_EXPECT(!stepping_, "a scene was loaded at once from inside the frame's steps (\"" + name +
                            "\"); LoadScene loads it at the end of the frame");
  for (EngineObserver* o : observers_) o->OnSceneUnloading(*this);
  ClearScene(true);
  activeSceneIndex_ = buildIndex;
  activeSceneName_ = name;
  // The old scene is gone and the new name is set, but the new scene's objects do not exist yet;
  // observers get OnObjectCreated for each one after this.
  for (EngineObserver* o : observers_) o->OnSceneLoaded(*this, buildIndex, name);
  std::vector<const ObjectDesc*> roots;
  for (const ObjectDesc& r : desc.roots) roots.push_back(&r);
  std::vector<SceneObject*> nodes = Instantiate(roots, std::vector<SceneObject*>(roots.size(), nullptr));
  // The systems hear of the scene once its objects have their fields and before their creation
  // steps run.
  for (EngineSystem* s : systems_) s->SceneLoaded(desc);
  RunCreationAndEnable(nodes);
}

// ---- Roles -------------------------------------------------------------------------------

const Engine::RoleSlot* Engine::SlotOf(const void* role) const {
  for (const RoleSlot& slot : roles_)
    if (slot.role == role) return &slot;
  return nullptr;
}

Engine::RoleSlot& Engine::SlotFor(const void* role) {
  for (RoleSlot& slot : roles_)
    if (slot.role == role) return slot;
  RoleSlot& slot = roles_.emplace_back();
  slot.role = role;
  return slot;
}

// ---- Services ----------------------------------------------------------------------------

void Engine::AddObserver(EngineObserver* observer) { observers_.push_back(observer); }
// The notifying loops walk observers_ itself, so a callback must not add or remove observers.
void Engine::RemoveObserver(EngineObserver* observer) { std::erase(observers_, observer); }

void Engine::NotifyReport(std::string_view service, std::string_view call, const std::vector<std::string>& args) {
  for (EngineObserver* o : observers_) o->OnReport(*this, service, call, args);
}

void Engine::NotifyDeath(SceneObject& victim, const DeathCause& cause) {
  for (EngineObserver* o : observers_) o->OnDeath(*this, victim, cause);
}

}  // namespace bc
