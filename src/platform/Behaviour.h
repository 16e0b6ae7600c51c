#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace bc {

class Collider;
struct Collision;
template <class T>
class Ref;

/// Base of all game logic. Every step is empty by default; the platform calls the ones a class
/// overrides in the order of the frame loop.
class Behaviour : public Component {
 public:
  /// Lower runs first within every step; equal orders run in creation order.
  virtual int ExecutionOrder() const { return 0; }

  /// First frame: once, at the start of the first frame after creation in which the behaviour is
  /// enabled and its object active.
  virtual void OnFirstFrame() {}
  /// Per frame, after physics and pointer input.
  virtual void OnFrame() {}
  /// After every per-frame step, routine and navigation move of the frame.
  virtual void OnAfterFrame() {}
  /// Every fixed physics step of 0.02 s, before the simulation.
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionStart(const Collision& /*collision*/) {}
  /// Pointer pressed over one of the object's colliders.
  virtual void OnPointerPress() {}
  /// Every later frame while the pointer pressed over the object stays held, wherever it is.
  virtual void OnPointerDrag() {}
  /// The pointer pressed over the object is released, wherever it is.
  virtual void OnPointerRelease() {}
  /// Every frame in which the pointer is over one of the object's colliders.
  virtual void OnPointerHover() {}

  /// Starts a timed routine owned by this behaviour; its first step runs before this returns.
  void StartRoutine(Routine routine);
  /// Calls the operation registered under `operation` after `delay` seconds.
  void Invoke(std::string_view operation, double delay);

  bool HasStarted() const { return started_; }

 private:
  friend class Engine;
  bool started_ = false;
  int order_ = 0;
  std::array<std::size_t, 3> stepIndex_{};  // in each step's list it is on (physics, frame, after frame)
};

namespace detail {
// True only where T's member of that name is, visibly, Behaviour's own empty one. An override
// that this cannot see (private, overloaded) counts as an override, so it is still called.
template <class T>
concept KeepsEmptyPhysicsStep = requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>; };
template <class T>
concept KeepsEmptyFrame = requires { requires std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>; };
template <class T>
concept KeepsEmptyAfterFrame = requires { requires std::is_same_v<decltype(&T::OnAfterFrame), void (Behaviour::*)()>; };
template <class T>
concept KeepsEmptyTriggerEnter =
    requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>; };
template <class T>
concept KeepsEmptyTriggerStay =
    requires { requires std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>; };
template <class T>
concept KeepsEmptyTriggerExit =
    requires { requires std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>; };
template <class T>
concept KeepsEmptyCollisionStart =
    requires { requires std::is_same_v<decltype(&T::OnCollisionStart), void (Behaviour::*)(const Collision&)>; };
}  // namespace detail

/// The steps and notices (HookBits) that class T has: those it or a base between it and
/// Behaviour overrides. A horde's behaviours have few of them, and the engine walks each step's
/// list only over the behaviours that have it.
template <class T>
constexpr std::uint16_t HooksOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    std::uint16_t bits = 0;
    if (!detail::KeepsEmptyPhysicsStep<T>) bits |= HookBits::physicsStep;
    if (!detail::KeepsEmptyFrame<T>) bits |= HookBits::frame;
    if (!detail::KeepsEmptyAfterFrame<T>) bits |= HookBits::afterFrame;
    if (!detail::KeepsEmptyTriggerEnter<T>) bits |= HookBits::triggerEnter;
    if (!detail::KeepsEmptyTriggerStay<T>) bits |= HookBits::triggerStay;
    if (!detail::KeepsEmptyTriggerExit<T>) bits |= HookBits::triggerExit;
    if (!detail::KeepsEmptyCollisionStart<T>) bits |= HookBits::collisionStart;
    return bits;
  }
}

}  // namespace bc
