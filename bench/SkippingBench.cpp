// A benchmark whose scene "does not load": bench/run_bench.cmake must fail on it (a test).
#include <benchmark/benchmark.h>

static void BM_SceneThatDoesNotLoad(benchmark::State& state) {
  state.SkipWithError("the scene did not load");
  for (auto _ : state) {
  }
}
BENCHMARK(BM_SceneThatDoesNotLoad);

BENCHMARK_MAIN();
