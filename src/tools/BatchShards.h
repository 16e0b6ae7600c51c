#pragma once
// A report's place in its batch's plan (plan.json beside runs.csv), and the check that the
// reports a merge is given cover that plan exactly once.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "tools/BatchReport.h"
#include "tools/BatchTable.h"

namespace bc {

/// The whole plan (levels × variants × seeds, in the order its runs are dealt out) and the
/// shards of it that one report holds.
struct ShardPlan {
  std::vector<std::string> levels;    ///< as the rows name them, in plan order
  std::vector<std::string> variants;  ///< labels, in plan order
  std::uint64_t firstSeed = 1, lastSeed = 1;
  double maxTime = 900.0;
  std::size_t shardCount = 1;        ///< N of --shard K/N (1 for a whole batch)
  std::vector<std::size_t> shards;   ///< the K (from 1) this report holds: one for a shard, more after a merge
  std::size_t runsAsked = 0;         ///< the runs of those shards
  std::size_t runsDone = 0;          ///< the rows the report has
  std::vector<std::string> notes;    ///< why runs are missing: the batches' stop notes, carried by merges

  std::size_t PlannedRuns() const;
  /// The runs that shard K (from 1) of the plan is asked for.
  std::size_t RunsOfShard(std::size_t k) const;
  /// Run positions are dealt out in turn: position p belongs to shard p % N + 1.
  std::size_t ShardOf(std::size_t position) const { return position % shardCount + 1; }
};

/// "K/N".
std::string ShardName(std::size_t k, std::size_t n);

std::string ShardPlanJson(const ShardPlan& plan);
/// Reads plan.json; false with "name: what is wrong" in `error`.
bool ReadShardPlan(std::istream& in, const std::string& name, ShardPlan& plan, std::string& error);

/// One folder given to `batch merge`.
struct MergeInput {
  std::string dir;
  ShardPlan plan;
  std::vector<BatchRow> rows;
};

/// What the merged reports hold of their plan.
struct Coverage {
  ShardPlan merged;                       ///< the plan, with every shard found and every note
  std::vector<std::size_t> absentShards;  ///< shards no folder holds
  std::vector<MissingRuns> missing;       ///< every planned run without a row, by level and variant
  std::size_t missingRuns = 0;
  bool Complete() const { return missingRuns == 0; }
};

/// Checks that the inputs are slices of one plan that overlap nowhere, and finds what is
/// missing. False with the reason in `error` when they are of different plans, when two hold
/// the same shard, or when a row is not a run of its folder's shards.
bool CheckCoverage(const std::vector<MergeInput>& inputs, Coverage& coverage, std::string& error);

/// The lines a merged summary shows under its title: what is missing, then every stop note.
std::vector<std::string> CoverageNotices(const Coverage& coverage);

}  // namespace bc
