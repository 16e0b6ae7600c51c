#pragma once
// The main of a benchmark program whose set-up can fail outside any benchmark's own run (a level
// that does not load): it sets benchFailed, and the program then exits non-zero, so that
// `make bench` fails instead of reporting nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bc {
inline bool benchFailed = false;
}  // namespace bc

#define BARRICADE_BENCH_MAIN()                                          \
  int main(int argc, char** argv) {                                     \
    benchmark::Initialize(&argc, argv);                                 \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;   \
    benchmark::RunSpecifiedBenchmarks();                                \
    benchmark::Shutdown();                                              \
    return bc::benchFailed ? EXIT_FAILURE : EXIT_SUCCESS;               \
  }
