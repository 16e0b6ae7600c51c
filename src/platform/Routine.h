#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace bc {

class Scheduler;
class Behaviour;

/// A timed routine: a coroutine that a behaviour starts with StartRoutine. It runs its first step
/// at once and suspends on `co_await Wait(seconds)` or `co_await NextFrame()`.
class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to whoever runs it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

/// Suspends the routine until `seconds` of frame time have passed; 0 resumes in the next frame.
struct Wait {
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Suspends the routine until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace bc
