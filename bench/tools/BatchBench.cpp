// Bot runs per second of a batch at 1, 4, 8 and 15 worker processes: the same mix of the shipped
// levels per worker, so a batch that scales linearly shows the same runs per second per worker.
// Goal: 1,000 runs of each shipped level within 60 s on 15 cores (the slowest level needs 17 runs/s).
// This program is its own worker: the pool starts it again with `batch-worker`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "tools/BatchPool.h"
#include "tools/BatchStats.h"
#include "tools/BatchWorker.h"

namespace bc {
namespace {

constexpr int kShippedLevels = 3;
constexpr int kRunsPerWorker = 6;  // two of each level

const std::string kLevels = std::string(BARRICADE_SOURCE_DIR) + "/levels";

std::vector<BatchJob> Jobs(int workers) {
  std::vector<BatchJob> jobs;
  for (int k = 0; k < workers * kRunsPerWorker; ++k) {
    BatchJob job;
    job.id = jobs.size();
    job.level = k % kShippedLevels;
    job.seed = static_cast<std::uint64_t>(1 + k / kShippedLevels);
    jobs.push_back(job);
  }
  return jobs;
}

void BM_BatchRuns(benchmark::State& state) {
  const int workers = static_cast<int>(state.range(0));
  const std::vector<BatchJob> jobs = Jobs(workers);
  std::vector<double> runSeconds;
  double wall = 0.0;
  bool failed = false;
  for (auto _ : state) {
    WorkerPool pool("/proc/self/exe", {"batch-worker", kLevels}, workers);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const bool ran = pool.Run(jobs, [&](const BatchResult& r) {
      failed = failed || r.crashed || r.outcome == "still running";
      runSeconds.push_back(r.wallClock);
    }, error);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ran) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  if (failed) {
    state.SkipWithError("a run crashed or did not end");
    return;
  }
  state.counters["runs_per_s"] = static_cast<double>(runSeconds.size()) / wall;
  state.counters["run_p50_s"] = Percentile(runSeconds, 50);
  state.counters["run_p99_s"] = Percentile(runSeconds, 99);
}
BENCHMARK(BM_BatchRuns)->Arg(1)->Arg(4)->Arg(8)->Arg(15)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bc

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "batch-worker") {
    bc::RegisterAllClasses();
    return bc::RunBatchWorker(argv[2], std::cin, std::cout);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
