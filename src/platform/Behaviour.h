#pragma once
#include <string_view>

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
  std::size_t stepIndex_ = 0;
};

}  // namespace bc
