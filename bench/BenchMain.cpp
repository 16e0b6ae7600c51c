// The main of every benchmark program: runs them as usual and exits non-zero when any of them
// stopped with an error or skipped, so `make bench` cannot pass on a benchmark that never ran.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

class FailOnErrorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) {
        failed_ = true;
        std::cerr << "benchmark " << run.benchmark_name() << " did not run: " << run.error_message << "\n";
      }
    ConsoleReporter::ReportRuns(runs);
  }
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  FailOnErrorReporter reporter;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) {
    std::cerr << "no benchmark matched\n";
    return EXIT_FAILURE;
  }
  return reporter.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}
