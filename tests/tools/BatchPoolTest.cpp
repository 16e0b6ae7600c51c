#include "tools/BatchPool.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bc {
namespace {

/// A result line as a worker sends it; the pool files it under the run it handed out.
constexpr const char* kAnswer =
    R"({"id":0,"outcome":"won","time":1,"frames":60,"wall":100,"kills":0,"wavesBeaten":0,"waves":0,"badges":0,)"
    R"("shuffles":0,"swipes":0,"wallClock":0,"samples":[]})";

// The pool with small shell scripts standing in for `barricade batch-worker`, each ending in
// its own way; one worker at a time, so which run meets which end is fixed.
struct PoolCase {
  const char* name;
  std::string worker;  ///< the script; ANSWER stands for a result line
  std::size_t runs;
  std::vector<std::size_t> crashed;  ///< the runs that must come back crashed, in order
};

void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

std::string Script(std::string text) {
  for (std::size_t at; (at = text.find("ANSWER")) != std::string::npos;)
    text.replace(at, 6, std::string("'") + kAnswer + "'");
  return text;
}

class DyingWorkers : public ::testing::TestWithParam<PoolCase> {};

TEST_P(DyingWorkers, CostOnlyTheRunsTheyWerePlaying) {
  WorkerPool pool("/bin/sh", {"-c", Script(GetParam().worker)}, 1);
  std::vector<BatchJob> jobs(GetParam().runs);
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    jobs[k].id = k;
    jobs[k].seed = k + 1;
  }
  std::map<std::size_t, int> results;
  std::vector<std::size_t> crashed;
  std::string error;
  ASSERT_TRUE(pool.Run(jobs,
                       [&](const BatchResult& r) {
                         ++results[r.id];
                         if (r.crashed) crashed.push_back(r.id);
                       },
                       error))
      << error;
  ASSERT_EQ(results.size(), jobs.size()) << "every run has a result";
  for (const auto& [id, count] : results) EXPECT_EQ(count, 1) << "run " << id << " has one result";
  EXPECT_EQ(crashed, GetParam().crashed);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DyingWorkers,
    ::testing::Values(
        PoolCase{"answersEveryRun", "while read -r job; do echo ANSWER; done", 4, {}},
        // Killed while it plays its second run: that run crashes, a new worker plays on.
        PoolCase{"killedInItsSecondRun", "read -r job; echo ANSWER; read -r job; kill -9 $$", 4, {1, 3}},
        // Ends after answering, before the next run is handed to it: that run never started, so
        // it goes to a new worker instead of counting as crashed.
        PoolCase{"endsBetweenRuns", "read -r job; exec 0<&-; echo ANSWER", 3, {}},
        // Can take no run at all: every run crashes, and the batch still ends.
        PoolCase{"takesNoRun", "exec 0<&-; exit 3", 3, {0, 1, 2}}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace bc
