#pragma once
// Time spent inside the libraries the engine stands on (Bullet, Detour), for benchmarks that
// split a frame into the libraries' share (the floor no change of ours can go below) and ours.
// Off unless a benchmark turns it on: then each timed call reads the clock twice.
#include <array>
#include <chrono>
#include <cstddef>

namespace bc {

class LibraryTime {
 public:
  enum Library : std::size_t { bullet, detour, kCount };

  /// Starts counting on this thread (engines run on one thread each), from zero.
  static void Start() {
    State& s = Here();
    s.on = true;
    s.seconds.fill(0.0);
  }
  static void Stop() { Here().on = false; }
  /// Seconds inside `library` on this thread since Start.
  static double Seconds(Library library) { return Here().seconds[library]; }

  /// Times one call into a library while counting is on.
  class Scope {
   public:
    explicit Scope(Library library) : library_(library), on_(Here().on) {
      if (on_) start_ = std::chrono::steady_clock::now();
    }
    ~Scope() {
      if (on_) Here().seconds[library_] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Library library_;
    bool on_;
    std::chrono::steady_clock::time_point start_{};
  };

 private:
  struct State {
    bool on = false;
    std::array<double, kCount> seconds{};
  };
  static State& Here() {
    thread_local State state;
    return state;
  }
};

}  // namespace bc
