#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimatorGraph.h"
#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace bc {

struct CompiledAnimatorGraph;

/// Drives an object's animation: a current state in a graph of named states, moved along by
/// transitions whose conditions test trigger, integer and bool parameters that code sets by name.
/// The renderer poses the model by CurrentState() and StateTime().
///
/// Transitions are evaluated once per frame, in the animator's after-frame step, so every
/// parameter written during the frame (physics handlers, per-frame steps, routines) counts in
/// that same frame. A disabled animator (or one on an inactive object) evaluates nothing and its
/// state time stands still; its parameters can still be set.
class Animator : public Behaviour {
 public:
  /// Animators evaluate after the game's own after-frame steps.
  static constexpr int kExecutionOrder = 1000;

  // Designer fields: the graph (see docs/animation-and-ui.md).
  std::vector<std::string> states;
  std::string defaultState;  ///< empty: the first state
  std::vector<std::string> triggers;
  std::vector<std::string> integers;
  std::vector<std::string> bools;
  std::vector<std::string> transitions;  ///< "FROM -> TO [when CONDITION and ...]", FROM may be Any

  int ExecutionOrder() const override { return kExecutionOrder; }
  void OnCreate() override;
  void OnAfterFrame() override;

  /// Compiles the designer fields again and enters the default state with every parameter
  /// cleared. Code that builds an animator by hand calls it after filling the fields; otherwise
  /// the graph is compiled at the first use or creation, whichever comes first.
  void Rebuild();
  /// The compiled graph, shared with every animator of this engine whose fields were the same
  /// when it was built.
  const AnimatorGraph& Graph() const;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetInteger(std::string_view name, std::int32_t value);
  void SetBool(std::string_view name, bool value);
  bool GetTrigger(std::string_view name) const;
  std::int32_t GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  /// Switches to the named state at once, its time starting from 0; false (and a warning in the
  /// log) when there is no such state.
  bool Play(std::string_view stateName);
  /// Empty when the graph has no states.
  const std::string& CurrentState() const;
  /// Seconds of frame time spent in the current state while the animator was running.
  double StateTime() const { return stateTime_; }

  /// The first animator on `object` or its descendants (depth-first, own object first) that is
  /// enabled and on an active object; nullptr if none.
  static Animator* FindActiveIn(const SceneObject& object);

  static void Describe(ClassBuilder<Animator>& c);

 private:
  AnimatorGraphSource Source() const;
  /// An animator on an object that was never active has had no creation step, yet code may set
  /// its parameters (the level controller does so for hidden icons): compile on first use.
  void EnsureBuilt() const;
  void Build() const;
  /// The parameter's index if it exists and is of `kind`; otherwise warns once and gives -1.
  int Lookup(std::string_view name, AnimatorParameterKind kind, const char* call) const;
  void Warn(std::string_view key, const std::string& text) const;
  bool Holds(const AnimatorCondition& condition) const;
  bool Fire(const AnimatorTransition& transition);
  void Enter(int state) const;

  mutable bool built_ = false;
  mutable std::shared_ptr<const CompiledAnimatorGraph> compiled_;  // shared: read, never written
  mutable std::vector<std::int32_t> values_;  // per parameter; triggers and bools hold 0 or 1
  mutable int current_ = -1;
  mutable double stateTime_ = 0.0;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace bc
