// The main of every benchmark program: runs them as usual and exits non-zero when any of them
// stopped with an error or skipped, so `make bench` cannot pass on a benchmark that never ran.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

/// A reporter of the chosen format that also remembers whether any run failed.
template <class Base>
class FailOnError : public Base {
 public:
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    for (const auto& run : runs)
      if (run.error_occurred) {
        failed_ = true;
        std::cerr << "benchmark " << run.benchmark_name() << " did not run: " << run.error_message << "\n";
      }
    Base::ReportRuns(runs);
  }
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

/// The value of --benchmark_format (console or json), read before the library takes its flags.
std::string_view FormatArgument(int argc, char** argv) {
  constexpr std::string_view kFlag = "--benchmark_format=";
  for (int i = 1; i < argc; ++i)
    if (std::string_view arg = argv[i]; arg.substr(0, kFlag.size()) == kFlag) return arg.substr(kFlag.size());
  return "console";
}

template <class Base>
int RunAll() {
  FailOnError<Base> reporter;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) {
    std::cerr << "no benchmark matched\n";
    return EXIT_FAILURE;
  }
  return reporter.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view format = FormatArgument(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  if (format == "json") return RunAll<benchmark::JSONReporter>();
  return RunAll<benchmark::ConsoleReporter>();
}
