/*
 * Keeps account of which runs of a sharded batch are present, so that merged tables cannot pass
 * for complete when they are not. Each shard stores its slice of the plan as JSON. For a merge,
 * CheckCoverage requires all slices to be of one plan, turns each row into its position in the
 * dealing order and marks it; what stays unmarked is missing. CoverageNotices then puts the gaps
 * into words, along with notes the shards left. The position formula must match the order in which
 * the batch deals out its runs.
 */
#include "tools/BatchShards.h"

#include <algorithm>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace bc {

namespace {

using nlohmann::json;

/// Plans are the same plan when they deal out the same runs the same way with the same cap.
bool SamePlan(const ShardPlan& a, const ShardPlan& b) {
  // The order of levels and variants counts too, since it decides which shard a run falls to.
  // Shard lists, run counts and notes are left out because they differ between slices. The exact
  // comparison of maxTime works because the JSON library writes doubles so that they read back
  // unchanged.
  return a.levels == b.levels && a.variants == b.variants && a.firstSeed == b.firstSeed && a.lastSeed == b.lastSeed &&
         a.maxTime == b.maxTime && a.shardCount == b.shardCount;
}

std::string Describe(const ShardPlan& p) {
  std::string levels, variants;
  for (const std::string& l : p.levels) levels += (levels.empty() ? "" : ", ") + l;
  for (const std::string& v : p.variants) variants += (variants.empty() ? "" : ", ") + v;
  std::ostringstream text;
  text << "levels " << levels << "; variants " << variants << "; seeds " << p.firstSeed << ".." << p.lastSeed
       << "; --max-time " << p.maxTime << "; " << p.shardCount << " shard(s)";
  return text.str();
}

// Joins names as in a sentence: shards 1, 3 and 5 of 8 give "1/8, 3/8 and 5/8". The first test
// comes before the last-element test, so a single shard gets no " and ".
std::string ShardNames(const std::vector<std::size_t>& shards, std::size_t n) {
  std::string text;
  for (std::size_t k = 0; k < shards.size(); ++k)
    text += (k == 0 ? "" : k + 1 == shards.size() ? " and " : ", ") + ShardName(shards[k], n);
  return text;
}

/// Where each run of the plan is: level, variant and seed to its position in the dealing order.
class PlanPositions {
 public:
  explicit PlanPositions(const ShardPlan& plan) : plan_(plan) {
    for (std::size_t k = 0; k < plan.levels.size(); ++k) levels_.emplace(plan.levels[k], k);
    for (std::size_t k = 0; k < plan.variants.size(); ++k) variants_.emplace(plan.variants[k], k);
  }

  /// False for a row that is not a run of the plan.
  bool Find(const BatchRow& r, std::size_t& position) const {
    const auto level = levels_.find(r.level);
    const auto variant = variants_.find(r.variant);
    // The seed range must be checked before the subtraction below, which is unsigned and would
    // wrap for a seed under the first.
    if (level == levels_.end() || variant == variants_.end() || r.seed < plan_.firstSeed || r.seed > plan_.lastSeed)
      return false;
    const std::size_t seeds = plan_.lastSeed - plan_.firstSeed + 1;
    // Seeds change fastest, then variants, then levels. With 2 variants and seeds 1..3, the second
    // level, first variant and seed 2 are at (1 * 2 + 0) * 3 + 1 = 7.
    position = (level->second * plan_.variants.size() + variant->second) * seeds + (r.seed - plan_.firstSeed);
    return true;
  }

 private:
  // Only a reference, so the plan must outlive this object and keep its levels, variants and seed
  // range.
  const ShardPlan& plan_;
  std::map<std::string, std::size_t> levels_, variants_;
};

/// Every input of one plan, each shard in one input only.
bool CheckShardsOnce(const std::vector<MergeInput>& inputs, std::string& error) {
  std::map<std::size_t, const std::string*> holder;
  for (const MergeInput& in : inputs) {
    if (!SamePlan(in.plan, inputs.front().plan)) {
      error = in.dir + " is a slice of another plan than " + inputs.front().dir + ":\n  " + Describe(in.plan) +
              "\n  " + Describe(inputs.front().plan);
      return false;
    }
    for (std::size_t k : in.plan.shards) {
      // emplace leaves an existing entry alone, so on a repeat `at` still points to the folder
      // that held the shard first and the message can name both.
      const auto [at, fresh] = holder.emplace(k, &in.dir);
      if (fresh) continue;
      error = "shard " + ShardName(k, in.plan.shardCount) + " is in both " + *at->second + " and " + in.dir +
              ": each shard may be merged once (was a task run twice, or the array numbered wrongly?)";
      return false;
    }
  }
  return true;
}

/// The planned runs without a row, grouped by level and variant in plan order.
std::vector<MissingRuns> MissingOf(const ShardPlan& plan, const std::vector<bool>& present) {
  std::vector<MissingRuns> missing;
  const std::size_t seeds = plan.lastSeed - plan.firstSeed + 1;
  for (std::size_t l = 0; l < plan.levels.size(); ++l)
    for (std::size_t v = 0; v < plan.variants.size(); ++v) {
      MissingRuns group{plan.levels[l], plan.variants[v], {}};
      // The same formula as PlanPositions::Find for the group's first seed; `present` must have
      // one entry for each planned run.
      const std::size_t base = (l * plan.variants.size() + v) * seeds;
      for (std::size_t s = 0; s < seeds; ++s)
        if (!present[base + s]) group.seeds.push_back(plan.firstSeed + s);
      if (!group.seeds.empty()) missing.push_back(std::move(group));
    }
  return missing;
}

}  // namespace

std::size_t ShardPlan::PlannedRuns() const {
  return levels.size() * variants.size() * static_cast<std::size_t>(lastSeed - firstSeed + 1);
}

std::size_t ShardPlan::RunsOfShard(std::size_t k) const {
  const std::size_t total = PlannedRuns();
  // Shard k holds positions k - 1, k - 1 + N and so on, so its size is the rest of the plan after
  // k - 1 divided by N, rounded up. With 10 runs and 4 shards, shard 1 gets 13 / 4 = 3 and shard 4
  // gets 10 / 4 = 2. The test against total also keeps the unsigned subtraction from wrapping when
  // there are more shards than runs.
  return k >= 1 && k <= shardCount && k - 1 < total ? (total - (k - 1) + shardCount - 1) / shardCount : 0;
}

std::string ShardName(std::size_t k, std::size_t n) { return std::to_string(k) + "/" + std::to_string(n); }

// runs_planned is there for people and other tools: ReadShardPlan skips it, as it follows from the
// other values.
std::string ShardPlanJson(const ShardPlan& p) {
  const json doc = {{"levels", p.levels},
                    {"variants", p.variants},
                    {"seeds", {{"first", p.firstSeed}, {"last", p.lastSeed}}},
                    {"max_time", p.maxTime},
                    {"shard_count", p.shardCount},
                    {"shards", p.shards},
                    {"runs_planned", p.PlannedRuns()},
                    {"runs_asked", p.runsAsked},
                    {"runs_done", p.runsDone},
                    {"notes", p.notes}};
  return doc.dump(2) + "\n";
}

bool ReadShardPlan(std::istream& in, const std::string& name, ShardPlan& p, std::string& error) {
  // Parsing is told not to throw, so bad JSON shows up as a discarded value; a missing key or
  // wrong type below throws and is caught. After a failure p may be partly filled and must not be
  // used.
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return error = name + ": not a JSON object", false;
  try {
    p.levels = doc.at("levels").get<std::vector<std::string>>();
    p.variants = doc.at("variants").get<std::vector<std::string>>();
    p.firstSeed = doc.at("seeds").at("first").get<std::uint64_t>();
    p.lastSeed = doc.at("seeds").at("last").get<std::uint64_t>();
    p.maxTime = doc.at("max_time").get<double>();
    p.shardCount = doc.at("shard_count").get<std::size_t>();
    p.shards = doc.at("shards").get<std::vector<std::size_t>>();
    p.runsAsked = doc.at("runs_asked").get<std::size_t>();
    p.runsDone = doc.at("runs_done").get<std::size_t>();
    p.notes = doc.at("notes").get<std::vector<std::string>>();
  } catch (const json::exception& e) {
    return error = name + ": " + e.what(), false;
  }
  // Later arithmetic relies on these limits: the seed count is last - first + 1, and runs are
  // divided by the shard count.
  if (p.levels.empty() || p.variants.empty() || p.lastSeed < p.firstSeed || p.shardCount < 1)
    return error = name + ": a plan needs levels, variants, seeds first ≤ last and at least one shard", false;
  for (std::size_t k : p.shards)
    if (k < 1 || k > p.shardCount) return error = name + ": shard " + ShardName(k, p.shardCount) + " is not of the plan", false;
  return true;
}

// Returns false only when the inputs do not belong together. Missing runs are no error: they are
// recorded in coverage, and Complete() tells the caller.
bool CheckCoverage(const std::vector<MergeInput>& inputs, Coverage& coverage, std::string& error) {
  coverage = {};
  if (inputs.empty()) return error = "no folders to merge", false;
  if (!CheckShardsOnce(inputs, error)) return false;
  ShardPlan& merged = coverage.merged;
  merged = inputs.front().plan;
  // The first input supplies the common plan; what belongs to its slice alone is cleared and
  // gathered again from all inputs.
  merged.shards.clear();
  merged.notes.clear();
  merged.runsAsked = merged.runsDone = 0;
  // Refers to merged, which keeps changing below, but only in its shards, notes and counts, not in
  // the parts that positions depend on.
  const PlanPositions positions(merged);
  std::vector<bool> present(merged.PlannedRuns(), false);
  for (const MergeInput& in : inputs) {
    merged.shards.insert(merged.shards.end(), in.plan.shards.begin(), in.plan.shards.end());
    merged.notes.insert(merged.notes.end(), in.plan.notes.begin(), in.plan.notes.end());
    merged.runsAsked += in.plan.runsAsked;
    for (const BatchRow& r : in.rows) {
      std::size_t position = 0;
      if (!positions.Find(r, position))
        return error = in.dir + " holds " + r.level + ", " + r.variant + ", seed " + std::to_string(r.seed) +
                       ", which is not a run of its plan (" + Describe(in.plan) + ")",
               false;
      const std::size_t shard = merged.ShardOf(position);
      // A row from a shard its folder does not claim means files were mixed up, and the check for
      // repeated shards would not notice it.
      if (std::find(in.plan.shards.begin(), in.plan.shards.end(), shard) == in.plan.shards.end())
        return error = in.dir + " holds " + r.level + ", " + r.variant + ", seed " + std::to_string(r.seed) +
                       " of shard " + ShardName(shard, merged.shardCount) + ", which it does not record as its own",
               false;
      // A flag and not a counter, so a repeated row cannot raise the number of runs done.
      present[position] = true;
    }
  }
  // The binary search for absent shards below needs the numbers in order, while folders may be
  // given in any order.
  std::sort(merged.shards.begin(), merged.shards.end());
  for (std::size_t k = 1; k <= merged.shardCount; ++k)
    if (!std::binary_search(merged.shards.begin(), merged.shards.end(), k)) coverage.absentShards.push_back(k);
  // Counted from the rows found, not summed from the runsDone the folders state.
  merged.runsDone = static_cast<std::size_t>(std::count(present.begin(), present.end(), true));
  coverage.missingRuns = present.size() - merged.runsDone;
  coverage.missing = MissingOf(merged, present);
  return true;
}

std::vector<std::string> CoverageNotices(const Coverage& c) {
  std::vector<std::string> lines;
  if (!c.Complete()) {
    const ShardPlan& p = c.merged;
    std::string line = "Incomplete: " + std::to_string(p.runsDone) + " of the plan's " +
                       std::to_string(p.PlannedRuns()) + " runs; " + std::to_string(c.missingRuns) + " missing";
    std::size_t absentRuns = 0;
    for (std::size_t k : c.absentShards) absentRuns += p.RunsOfShard(k);
    if (!c.absentShards.empty())
      line += ": " + std::string(c.absentShards.size() == 1 ? "shard " : "shards ") +
              ShardNames(c.absentShards, p.shardCount) + " (" + std::to_string(absentRuns) +
              " runs) not among the folders merged";
    // What absent shards do not explain was lost inside the merged ones. With 100 runs in 4
    // shards, shard 2 absent and 30 runs missing, 25 belong to that shard and 5 never finished.
    if (absentRuns < c.missingRuns)
      line += std::string(c.absentShards.empty() ? ": " : "; ") + std::to_string(c.missingRuns - absentRuns) +
              " runs of the shards merged never finished";
    lines.push_back(line + " (see Missing runs).");
  }
  // Notes of the shards, such as one stopped by a signal, are passed on even when no run is
  // missing.
  lines.insert(lines.end(), c.merged.notes.begin(), c.merged.notes.end());
  return lines;
}

}  // namespace bc
