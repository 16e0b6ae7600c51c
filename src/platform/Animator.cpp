/*
 * Runs one object's state machine over a compiled graph that animators with equal fields share.
 * The graph is compiled on creation or first use, and values_ then holds this animator's own
 * parameter values, indexed like the graph's parameter list. Game code writes those values by name
 * through the setters; the after-frame step tests transitions against them, clears the triggers a
 * fired transition used and enters its target. Play goes straight to Enter and skips the
 * transitions.
 */
#include "platform/Animator.h"

#include "platform/AnimatorGraphs.h"
#include "platform/Engine.h"

namespace bc {

void Animator::Describe(ClassBuilder<Animator>& c) {
  c.Field("states", &Animator::states);
  c.Field("defaultState", &Animator::defaultState);
  c.Field("triggers", &Animator::triggers);
  c.Field("integers", &Animator::integers);
  c.Field("bools", &Animator::bools);
  c.Field("transitions", &Animator::transitions);
  // Only the problem texts are wanted here, so the compiled graph is dropped; the same compile
  // runs again when an animator is built.
  c.Validate([](const Animator& a, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
    AnimatorGraph::Compile(a.Source(), problems);
  });
}

// The order must match the members of AnimatorGraphSource: four of them have the same type, so a
// swap would still compile.
AnimatorGraphSource Animator::Source() const { return {states, defaultState, triggers, integers, bools, transitions}; }

void Animator::OnCreate() { EnsureBuilt(); }

void Animator::EnsureBuilt() const {
  if (!built_) Build();
}

void Animator::Rebuild() { Build(); }

void Animator::Build() const {
  // The flag goes up whatever the compile finds, so a graph with problems is not compiled again on
  // each use.
  built_ = true;
  compiled_ = AnimatorGraphs::Of(GetEngine()).Compiled(Source());
  // Level files are checked at load; these come only from graphs built by code. Each animator
  // gives them under its own path, whichever compiled the graph.
  for (const std::string& p : compiled_->problems) Warn(p, "warning: Animator on " + Object()->Path() + ": " + p);
  // Sized to the new graph, because parameter indices from an earlier graph mean nothing in this
  // one.
  values_.assign(compiled_->graph.Parameters().size(), 0);
  Enter(compiled_->graph.DefaultState());
}

// The reference lives as long as some animator holds the graph, so do not keep it across a
// Rebuild, which may release it.
const AnimatorGraph& Animator::Graph() const {
  EnsureBuilt();
  return compiled_->graph;
}

void Animator::OnAfterFrame() {
  EnsureBuilt();
  // Time is added before the transitions are tested, so a state entered in this step ends the
  // frame at 0, not at the frame's delta.
  stateTime_ += GetEngine().DeltaTime();
  // Transitions from any state are tested first, then those of the current state, each in file
  // order; at most one fires per frame.
  const std::vector<AnimatorTransition>& compiledTransitions = compiled_->graph.Transitions();
  for (const AnimatorTransition& t : compiledTransitions)
    if (t.from == AnimatorTransition::kAnyState && Fire(t)) return;
  // For a graph without states current_ is -1, the same number as kAnyState, but such a graph has
  // no transitions because each needs a known target.
  for (const AnimatorTransition& t : compiledTransitions)
    if (t.from == current_ && Fire(t)) return;
}

bool Animator::Fire(const AnimatorTransition& t) {
  // An any-state transition into the state already playing would restart it every frame.
  if (t.from == AnimatorTransition::kAnyState && t.to == current_) return false;
  for (const AnimatorCondition& c : t.conditions)
    if (!Holds(c)) return false;
  // Triggers are cleared only once every condition has held. With "hit and speed > 3" and speed at
  // 2, hit stays set and can fire in a later frame when speed reaches 4.
  for (const AnimatorCondition& c : t.conditions)
    if (c.test == AnimatorCondition::Test::triggerSet) values_[static_cast<std::size_t>(c.parameter)] = 0;
  Enter(t.to);
  return true;
}

bool Animator::Holds(const AnimatorCondition& c) const {
  const std::int32_t v = values_[static_cast<std::size_t>(c.parameter)];
  switch (c.test) {
    case AnimatorCondition::Test::triggerSet:
    case AnimatorCondition::Test::isTrue: return v != 0;
    case AnimatorCondition::Test::isFalse: return v == 0;
    case AnimatorCondition::Test::equals: return v == c.value;
    case AnimatorCondition::Test::notEquals: return v != c.value;
    case AnimatorCondition::Test::greater: return v > c.value;
    case AnimatorCondition::Test::less: return v < c.value;
  }
  return false;
}

// Const because Build calls it from const getters; the members it writes are mutable. Entering the
// current state again restarts its time.
void Animator::Enter(int state) const {
  current_ = state;
  stateTime_ = 0.0;
}

// Parameters are left as they are, so a trigger still set can move the animator on at its next
// after-frame step. An unknown name leaves state and time untouched.
bool Animator::Play(std::string_view stateName) {
  const int state = Graph().FindState(stateName);
  if (state < 0) {
    Warn("state:" + std::string(stateName),
         "warning: Animator on " + Object()->Path() + ": Play: no state \"" + std::string(stateName) + "\"");
    return false;
  }
  Enter(state);
  return true;
}

const std::string& Animator::CurrentState() const {
  const AnimatorGraph& graph = Graph();  // builds first if need be, which sets current_
  static const std::string none;
  return current_ < 0 ? none : graph.States()[static_cast<std::size_t>(current_)];
}

// ---- Parameters --------------------------------------------------------------------------

bool Animator::HasParameter(std::string_view name) const {
  return Graph().FindParameter(name) >= 0;
}

int Animator::Lookup(std::string_view name, AnimatorParameterKind kind, const char* call) const {
  const AnimatorGraph& graph = Graph();
  // Both tables are indexed by the enum's value, so they must follow the order trigger, integer,
  // boolean.
  static constexpr const char* kKinds[] = {"trigger", "integer", "bool"};
  static constexpr const char* kArticles[] = {"a ", "an ", "a "};
  const auto k = static_cast<std::size_t>(kind);
  // The text (with the object's path) is made only when something is wrong: triggers are set
  // by every zombie every frame.
  auto where = [&] { return "warning: Animator on " + Object()->Path() + ": " + call + ": "; };
  const int p = graph.FindParameter(name);
  if (p < 0) {
    Warn("param:" + std::string(name), where() + "no " + kKinds[k] + " parameter \"" + std::string(name) + "\"; ignored");
    return -1;
  }
  const auto actual = static_cast<std::size_t>(graph.Parameters()[static_cast<std::size_t>(p)].kind);
  if (actual != k) {
    Warn("kind:" + std::string(name), where() + "\"" + std::string(name) + "\" is " + kArticles[actual] +
                                          kKinds[actual] + ", not " + kArticles[k] + kKinds[k] + "; ignored");
    return -1;
  }
  return p;
}

// The key prefixes keep a missing name, a wrong kind and an unknown state apart. The set survives
// Rebuild, so a text already logged is not logged again.
void Animator::Warn(std::string_view key, const std::string& text) const {
  // Once per animator and name: a wrong name in code is called every frame.
  if (!warned_.insert(std::string(key)).second) return;
  GetEngine().GetLog().Write(text);
}

void Animator::SetTrigger(std::string_view name) {
  // Lookup has to run before values_ is touched: it builds the graph if needed, which gives
  // values_ its size.
  if (int p = Lookup(name, AnimatorParameterKind::trigger, "SetTrigger"); p >= 0) values_[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int p = Lookup(name, AnimatorParameterKind::trigger, "ResetTrigger"); p >= 0) values_[static_cast<std::size_t>(p)] = 0;
}

void Animator::SetInteger(std::string_view name, std::int32_t value) {
  if (int p = Lookup(name, AnimatorParameterKind::integer, "SetInteger"); p >= 0) values_[static_cast<std::size_t>(p)] = value;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int p = Lookup(name, AnimatorParameterKind::boolean, "SetBool"); p >= 0) values_[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

// Reading does not consume the trigger; only a fired transition, ResetTrigger or a rebuild clears
// it.
bool Animator::GetTrigger(std::string_view name) const {
  const int p = Lookup(name, AnimatorParameterKind::trigger, "GetTrigger");
  return p >= 0 && values_[static_cast<std::size_t>(p)] != 0;
}

// A missing or wrongly typed parameter reads as 0, which callers cannot tell from a stored 0;
// HasParameter tells whether the name exists, though not its kind.
std::int32_t Animator::GetInteger(std::string_view name) const {
  const int p = Lookup(name, AnimatorParameterKind::integer, "GetInteger");
  return p >= 0 ? values_[static_cast<std::size_t>(p)] : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const int p = Lookup(name, AnimatorParameterKind::boolean, "GetBool");
  return p >= 0 && values_[static_cast<std::size_t>(p)] != 0;
}

Animator* Animator::FindActiveIn(const SceneObject& object) {
  Animator* found = nullptr;
  object.VisitSubtree(false, [&](const SceneObject& o) {
    for (Animator* a : o.GetComponents<Animator>())
      if (a->Enabled()) {
        // Returning false at the first match keeps a later animator from overwriting found.
        found = a;
        return false;
      }
    return true;
  });
  return found;
}

}  // namespace bc
