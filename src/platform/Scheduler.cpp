/*
 * Runs coroutines and delayed callbacks against the shared frame clock. A routine runs at once up
 * to its first wait, whose awaiter files its handle in waiting_, and ResumeDue takes it out again
 * when its time has come. Both due passes blank an entry before running its code and erase the
 * blanks only after the loop, because that code may append to the same list. Entries carry the
 * owner's id, by which ForgetRemoved finds those whose object is gone.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace bc {

void Wait::await_suspend(Routine::Handle h) const { h.promise().scheduler->Suspend(h, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->Suspend(h, 0.0); }

Scheduler::~Scheduler() { Clear(); }

void Scheduler::RunStep(Routine::Handle h) {
  h.resume();
  // A routine that waits again is not done, and its handle is already back in waiting_. A finished
  // one is in no list, so its frame has to be freed here.
  if (h.done()) h.destroy();
}

void Scheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().scheduler = this;
  h.promise().owner = &owner;
  RunStep(h);
}

void Scheduler::Suspend(Routine::Handle h, double seconds) {
  const ObjectId owner = HandleOf(h.promise().owner).id;
  waiting_.push_back({h, owner, clock_.now + std::max(0.0, seconds), clock_.frame});
  ++routineCount_;
}

void Scheduler::ResumeDue() {
  // Resumed routines may suspend again or start others; both append, so walk only what was here.
  const std::size_t count = waiting_.size();
  bool resumedAny = false;
  for (std::size_t i = 0; i < count; ++i) {
    Waiting& w = waiting_[i];
    // The frame test comes before the time: a wait of 0 begun in frame 7 is already due by time,
    // yet resumes in frame 8 at the earliest.
    if (!w.handle || w.frame >= clock_.frame || clock_.now < w.wakeTime - kTolerance) continue;
    const Routine::Handle h = w.handle;
    w.handle = {};
    --routineCount_;
    resumedAny = true;
    RunStep(h);  // may append to waiting_: do not hold `w` across this call
  }
  if (resumedAny) std::erase_if(waiting_, [](const Waiting& w) { return !w.handle; });
}

void Scheduler::Invoke(Behaviour& owner, std::function<void()> call, double delay) {
  calls_.push_back({std::move(call), HandleOf(&owner).id, clock_.now + std::max(0.0, delay)});
}

void Scheduler::RunDueCalls() {
  const std::size_t count = calls_.size();
  bool ranAny = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!calls_[i].call || clock_.now < calls_[i].dueTime - kTolerance) continue;
    std::function<void()> call = std::move(calls_[i].call);
    // A moved-from std::function has no specified content, so the null that marks the entry for
    // erasing is set explicitly.
    calls_[i].call = nullptr;
    ranAny = true;
    call();  // may append to calls_
  }
  if (ranAny) std::erase_if(calls_, [](const Call& c) { return !c.call; });
}

void Scheduler::ForgetRemoved() {
  std::erase_if(waiting_, [&](Waiting& w) {
    if (objects_.IsAlive(w.owner)) return false;
    if (w.handle) {
      // Destroying a suspended coroutine runs the destructors of its locals without resuming its
      // body.
      w.handle.destroy();
      --routineCount_;
    }
    return true;
  });
  std::erase_if(calls_, [&](const Call& c) { return !objects_.IsAlive(c.owner); });
}

void Scheduler::Clear() {
  for (Waiting& w : waiting_)
    if (w.handle) w.handle.destroy();
  waiting_.clear();
  calls_.clear();
  routineCount_ = 0;
}

}  // namespace bc
