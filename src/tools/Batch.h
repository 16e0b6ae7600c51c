#pragma once
// `barricade batch`: many bot playthroughs of levels and variants in parallel, with progress,
// a CSV of every run, a summary and plots; `batch merge` joins the outputs of shards.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace bc {

struct BatchRow;

struct BatchOptions {
  std::vector<int> levels;          ///< --level, build indices
  std::vector<std::string> scenes;  ///< --scene, level files
  std::string seeds;                ///< --seeds A..B
  long long runs = 0;               ///< --runs N: seeds 1..N (100 when neither is given)
  int jobs = 0;                     ///< worker processes; 0: one per core
  std::string out;                  ///< report folder; empty: the summary to standard output
  std::vector<std::string> sets;    ///< --set Class.field=VALUE
  std::vector<std::string> sweeps;  ///< --sweep Class.field=V1,V2,...
  std::string shard;                ///< --shard K/N
  double maxTime = 900.0;           ///< cap of one run in seconds of game time
  bool plots = true;
  std::string levelsDir;            ///< where scenes.json is
  bool levelsGiven = false;         ///< --levels was given, so replay commands name it too
};

/// Runs a batch; returns the exit code: 0, 1 when a run was undecided or crashed, 2 when the
/// options or levels are refused (before anything runs).
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

/// Joins the reports in `dirs` (runs.csv and samples.csv of each) into one report in `outDir`
/// (or the summary to `out` when it is empty). Exit code as RunBatch's.
int MergeBatches(const std::vector<std::string>& dirs, const std::string& outDir, bool plots, std::ostream& out,
                 std::ostream& err);

/// compare.md for two reports' rows: each level and variant of A beside the same of B (or, with
/// none in common, the groups in order): win rates and their difference with its interval and a
/// two-proportion test, losses per wave, game length. Empty, with `error`, when they cannot be paired.
std::string CompareMarkdown(const std::string& nameA, const std::vector<BatchRow>& rowsA, const std::string& nameB,
                            const std::vector<BatchRow>& rowsB, bool withPlot, std::string& error);

/// `batch compare A B`: compare.md and compare.png in `outDir`, or compare.md to `out`. Exit code
/// 0, or 2 when a folder cannot be read or its groups not paired.
int CompareBatches(const std::string& dirA, const std::string& dirB, const std::string& outDir, bool plots,
                   std::ostream& out, std::ostream& err);

/// Splits the values of a sweep at the commas outside brackets and quotes ("1,2" → 1 and 2;
/// "[0,1,2],[1,1,1]" → two vectors).
std::vector<std::string> SplitSweepValues(const std::string& values);

/// The commands `batch`, `batch merge` and the hidden `batch-worker`, added to the program's
/// command line. `levels` is the program's --levels value.
class BatchCommand {
 public:
  BatchCommand(CLI::App& app, std::string& levels);
  /// Runs the chosen batch command; false when none of them was chosen.
  bool Chosen() const;
  int Run(const std::string& levelsDir, std::ostream& out, std::ostream& err);

 private:
  CLI::App* batch_;
  CLI::App* merge_;
  CLI::App* compare_;
  std::vector<std::string> compareDirs_;
  std::string compareOut_;
  CLI::App* worker_;
  std::string& levels_;
  BatchOptions options_;
  std::vector<std::string> mergeDirs_;
  std::string mergeOut_;
  bool noPlots_ = false;
};

}  // namespace bc
