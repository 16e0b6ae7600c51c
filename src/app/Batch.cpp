/*
 * Declares the command line of batch runs with CLI11 and sends the parsed choice to the code that
 * does the work. The constructor ties options to fields, which stay at their defaults until the
 * application parses its arguments, so Chosen and Run mean something only after that. Chosen tells
 * the caller whether the command line asked for a batch or a worker process. Run then picks one of
 * four paths: worker, merge, compare or a plain batch.
 */
#include "tools/Batch.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "tools/BatchWorker.h"
#include "app/CommandLine.h"

namespace bc {

namespace {

/// As many runs as --seeds may name.
constexpr long long kMostRuns = 100'000'000;
/// Far more worker processes than any machine has cores for.
constexpr long long kMostJobs = 4096;

}  // namespace

// ---- The command line --------------------------------------------------------------------

BatchCommand::BatchCommand(CLI::App& app, std::string& levels) : levels_(levels) {
  BatchOptions& o = options_;
  batch_ = app.add_subcommand("batch", "Play many bot runs of levels and variants in parallel; report win rates.");
  batch_->add_option("--level", o.levels, "Build index of a level to play (repeat for more; default: every level)");
  batch_->add_option("--scene", o.scenes, "Level file to play (repeat for more)");
  batch_->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");
  auto* seeds = batch_->add_option("--seeds", o.seeds, "Seeds to play, A..B (both included)");
  // Giving both --runs and --seeds is a parse error, so a batch never has to choose between two
  // seed ranges.
  batch_->add_option("--runs", o.runs, "Play seeds 1..N (default 100)")
      ->excludes(seeds)
      ->check(cli::WholeNumber(1, kMostRuns));
  batch_->add_option("--jobs", o.jobs, "Worker processes (default: one per core this process may use)")
      ->check(cli::WholeNumber(1, kMostJobs));
  batch_->add_option("--out", o.out, "Write runs.csv, samples.csv, summary.md and PNG plots to this folder");
  batch_->add_option("--set", o.sets, "Give a designer field this value in every run, as Class.field=VALUE");
  batch_->add_option("--sweep", o.sweeps, "Play each value of a field as a variant, as Class.field=V1,V2,...");
  batch_->add_option("--shard", o.shard, "Play only the K-th of N equal slices of the work, as K/N");
  batch_->add_option("--max-time", o.maxTime, "Cap of one run in seconds of game time (default 900)")
      ->check(cli::Seconds(0.0, true));
  // One field serves this flag and those of merge and compare, so `batch --no-plots merge` works
  // like `batch merge --no-plots`.
  batch_->add_flag("--no-plots", noPlots_, "Leave out the plots (no gnuplot needed)");

  merge_ = batch_->add_subcommand("merge", "Join the --out folders of shards into one report.");
  merge_->add_option("dirs", mergeDirs_, "Folders written by `barricade batch --out`")->required();
  // Kept apart from the batch's own --out: a folder named before the word merge lands in options_,
  // which merging does not read.
  merge_->add_option("--out", mergeOut_, "Write the joined report to this folder (default: the summary to the screen)");
  merge_->add_flag("--no-plots", noPlots_, "Leave out the plots");

  compare_ = batch_->add_subcommand("compare", "Compare two --out folders: win rates, losses per wave, game length.");
  // Exactly two folders pass the parser, which is what lets Run index compareDirs_ at 0 and 1
  // without a size check.
  compare_->add_option("dirs", compareDirs_, "Two folders written by `barricade batch --out` (or merge): A and B")
      ->required()
      ->expected(2);
  compare_->add_option("--out", compareOut_, "Write compare.md and compare.png to this folder (default: compare.md to the screen)");
  compare_->add_flag("--no-plots", noPlots_, "Leave out the plot");

  worker_ = app.add_subcommand("batch-worker", "");
  worker_->group("");  // hidden: the processes a batch starts
  worker_->add_option("--levels", levels, "Folder holding scenes.json");
}

// Naming merge or compare also marks their parent batch_ as parsed, so they need no test here.
bool BatchCommand::Chosen() const { return batch_->parsed() || worker_->parsed(); }

int BatchCommand::Run(const std::string& levelsDir, std::ostream& out, std::ostream& err) {
  // A worker talks over the process's standard streams, not over `out` and `err`.
  if (worker_->parsed()) return RunBatchWorker(levelsDir, std::cin, std::cout);
  // The nested commands come before the plain batch: batch_ is parsed for them too, and falling
  // through would start runs.
  if (merge_->parsed()) return MergeBatches(mergeDirs_, mergeOut_, !noPlots_, out, err);
  if (compare_->parsed()) return CompareBatches(compareDirs_[0], compareDirs_[1], compareOut_, !noPlots_, out, err);
  options_.levelsDir = levelsDir;
  options_.levelsGiven = !levels_.empty();
  options_.plots = !noPlots_;
  return RunBatch(options_, out, err);
}

}  // namespace bc
