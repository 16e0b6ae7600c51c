#pragma once
#include <functional>
#include <vector>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace bc {

class Behaviour;

/// The frame clock that the scheduler and everyone else read.
struct Clock {
  double now = 0.0;        ///< seconds of frame time since the run began
  float deltaTime = 0.0f;  ///< frame time; the physics step length inside physics steps
  long long frame = 0;     ///< number of the frame being run; 0 before the first
};

/// Suspended timed routines and pending delayed calls, resumed in the order they were suspended.
class Scheduler {
 public:
  /// Waits end within this tolerance, so twelve frames of 1/60 s make 0.2 s.
  static constexpr double kTolerance = 1e-9;

  /// `objects`: the table of the engine whose behaviours own the routines.
  Scheduler(const Clock& clock, const ObjectTable& objects) : clock_(clock), objects_(objects) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Runs the routine's first step at once; it is kept here while it waits.
  void Start(Behaviour& owner, Routine routine);
  /// Called by the awaiters: resume h in the first later frame at least `seconds` from now.
  void Suspend(Routine::Handle h, double seconds);
  /// Resumes every routine whose wait is over (those suspended during this pass wait for a later frame).
  void ResumeDue();

  /// Calls `call` once `delay` seconds have passed (0: later in this frame's delayed-call pass).
  void Invoke(Behaviour& owner, std::function<void()> call, double delay);
  void RunDueCalls();

  /// Ends the routines and drops the calls of behaviours whose objects have been removed.
  void ForgetRemoved();
  /// Ends everything (the engine is going away).
  void Clear();

  std::size_t RoutineCount() const { return routineCount_; }
  std::size_t PendingCallCount() const { return calls_.size(); }

 private:
  struct Waiting {
    Routine::Handle handle;
    ObjectId owner;
    double wakeTime;
    long long frame;
  };
  struct Call {
    std::function<void()> call;
    ObjectId owner;
    double dueTime;
  };
  static void RunStep(Routine::Handle h);

  const Clock& clock_;
  const ObjectTable& objects_;
  std::vector<Waiting> waiting_;
  std::vector<Call> calls_;
  std::size_t routineCount_ = 0;
};

}  // namespace bc
