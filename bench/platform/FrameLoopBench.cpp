// The frame loop's own cost: behaviours with empty steps, and running timed routines.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"

namespace bc {
namespace {

struct Idle : Behaviour {
  void OnFrame() override {}
};

struct Ticker : Behaviour {
  void OnFirstFrame() override { StartRoutine(Tick()); }
  Routine Tick() {
    for (;;) co_await Wait(0.0);
  }
};

struct Sleeper : Behaviour {
  void OnFirstFrame() override { StartRoutine(Sleep()); }
  Routine Sleep() {
    for (;;) co_await Wait(1000.0);
  }
};

template <class T>
void Fill(Engine& engine, int count) {
  for (int i = 0; i < count; ++i) engine.CreateObject("o")->AddComponent<T>();
  engine.Frame(1.0 / 60.0);  // first frames
}

// Every behaviour gets its first-frame check, physics, per-frame and after-frame steps.
void BM_FrameOfIdleBehaviours(benchmark::State& state) {
  Engine engine;
  Fill<Idle>(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfIdleBehaviours)->Arg(1000)->Arg(10000);

// Routines resumed every frame.
void BM_FrameOfRunningRoutines(benchmark::State& state) {
  Engine engine;
  Fill<Ticker>(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.counters["ns_per_routine"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfRunningRoutines)->Arg(1000);

// Routines that are waiting cost a check each per frame.
void BM_FrameOfWaitingRoutines(benchmark::State& state) {
  Engine engine;
  Fill<Sleeper>(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Arg(1000);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
