// Shards of one plan merged: covered exactly once, or the gap named and the overlap refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tools/BatchShards.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// Level1 and Level2, defaults, seeds 1..4: 8 runs, dealt out as --shard K/N deals them.
ShardPlan EightRuns(std::size_t shardCount, std::vector<std::size_t> shards) {
  // Field order matters in the last step: RunsOfShard works from levels, variants, seeds and
  // shardCount, so these are set before runsAsked is summed. Two levels by one variant by four
  // seeds make 8 runs; EightRuns(3, {2}) asks for 3 of them.
  ShardPlan p;
  p.levels = {"Level1", "Level2"};
  p.variants = {"defaults"};
  p.firstSeed = 1;
  p.lastSeed = 4;
  p.shardCount = shardCount;
  p.shards = std::move(shards);
  for (std::size_t k : p.shards) p.runsAsked += p.RunsOfShard(k);
  return p;
}

// A finished run carrying what places it in a plan: level, variant and seed. The variant is the
// one EightRuns plans, so a row falls outside the plan through its level or seed alone.
BatchRow Run(const std::string& level, std::uint64_t seed) {
  BatchRow r;
  r.level = level;
  r.variant = "defaults";
  r.seed = seed;
  r.outcome = BatchOutcome::won;
  r.command = "barricade run --seed " + std::to_string(seed);
  return r;
}

/// A shard's folder as the batch writes it: the runs of shard K/N, only the first `keep` of
/// them for a shard stopped early.
MergeInput Folder(std::size_t k, std::size_t n, std::size_t keep = 99) {
  // The folder's name comes from k and not from n, so Folder(1, 2) and Folder(1, 4) share a name,
  // and the same shard given twice shows the same folder twice in an error.
  MergeInput in;
  in.dir = "report/shard-" + std::to_string(k);
  in.plan = EightRuns(n, {k});
  // Positions count the seeds through within a level before the next level starts: 0 to 3 are
  // Level1 seeds 1 to 4, 4 to 7 are Level2 seeds 1 to 4. Folder(2, 3) therefore takes positions 1,
  // 4 and 7: Level1 seed 2, Level2 seed 1 and Level2 seed 4.
  for (std::size_t position = 0; position < 8; ++position)
    if (in.plan.ShardOf(position) == k && in.rows.size() < keep)
      in.rows.push_back(Run(position < 4 ? "Level1" : "Level2", position % 4 + 1));
  // runsDone counts the rows kept while runsAsked stays the shard's full share, so Folder(2, 2, 1)
  // reads as 1 of 4 runs done.
  in.plan.runsDone = in.rows.size();
  return in;
}

TEST(BatchShards, RunsAreDealtOutInTurnSoShardsDifferByOneRunAtMost) {
  // Dealing 8 positions in turn to 3 shards gives 0, 3, 6 to the first, 1, 4, 7 to the second and
  // 2, 5 to the third. ShardOf takes a position from 0 and answers a shard from 1, so position 4
  // belongs to shard 4 % 3 + 1 = 2.
  const ShardPlan p = EightRuns(3, {});
  EXPECT_EQ(p.PlannedRuns(), 8u);
  EXPECT_EQ(p.RunsOfShard(1), 3u);
  EXPECT_EQ(p.RunsOfShard(2), 3u);
  EXPECT_EQ(p.RunsOfShard(3), 2u);
  EXPECT_EQ(p.RunsOfShard(4), 0u) << "no such shard";
  EXPECT_EQ(p.ShardOf(4), 2u);
}

TEST(BatchShards, EveryShardOnceCoversThePlanWithNothingToSay) {
  Coverage c;
  std::string error;
  // The folders come in the order 2, 1, 3, yet the merged plan must list its shards ascending, so
  // the order on the command line cannot change the result.
  ASSERT_TRUE(CheckCoverage({Folder(2, 3), Folder(1, 3), Folder(3, 3)}, c, error)) << error;
  EXPECT_TRUE(c.Complete());
  EXPECT_THAT(c.merged.shards, ElementsAre(1, 2, 3));
  EXPECT_EQ(c.merged.runsDone, 8u);
  EXPECT_EQ(c.merged.runsAsked, 8u);
  EXPECT_THAT(CoverageNotices(c), IsEmpty());
}

// What a stepped array made of the old script: tasks 1, 3, 5, 7 asked for shards 1, 3, 5 and 7
// of 4; only 1/4 and 3/4 exist, which once merged read as a batch of 4 runs.
TEST(BatchShards, AbsentShardsAreAGapNamedWithTheirRuns) {
  Coverage c;
  std::string error;
  // A gap is no error: CheckCoverage returns true and leaves it to Complete() and the notices to
  // tell. Shards 1/4 and 3/4 hold positions 0, 4, 2 and 6, that is seeds 1 and 3 of both levels.
  ASSERT_TRUE(CheckCoverage({Folder(1, 4), Folder(3, 4)}, c, error)) << error;
  EXPECT_FALSE(c.Complete());
  EXPECT_THAT(c.absentShards, ElementsAre(2, 4));
  EXPECT_EQ(c.missingRuns, 4u);
  // Missing runs are grouped by level, with their seeds in a list: positions 1 and 3 become Level1
  // seeds 2 and 4, positions 5 and 7 the same seeds of Level2.
  ASSERT_EQ(c.missing.size(), 2u);
  EXPECT_EQ(c.missing[0].level, "Level1");
  EXPECT_THAT(c.missing[0].seeds, ElementsAre(2, 4));
  EXPECT_THAT(c.missing[1].seeds, ElementsAre(2, 4));
  EXPECT_THAT(CoverageNotices(c),
              ElementsAre("Incomplete: 4 of the plan's 8 runs; 4 missing: shards 2/4 and 4/4 (4 runs) not among the "
                          "folders merged (see Missing runs)."));
}

// Two shards stopped by the scheduler's time limit: each note is carried, and the runs they
// never played are counted as missing.
TEST(BatchShards, StoppedShardsKeepTheirNotesAndTheirUnplayedRunsAreMissing) {
  // The first folder keeps positions 0, 2 and 4 and lacks 6; the second keeps 1 and lacks 3, 5 and
  // 7. Both shards are present, so the 4 missing runs count as unfinished and not as belonging to
  // absent shards.
  MergeInput first = Folder(1, 2, 3), second = Folder(2, 2, 1);
  first.plan.notes = {"Shard 1/2: stopped by SIGTERM after 3 of 4 runs: the tables hold the runs that finished."};
  second.plan.notes = {"Shard 2/2: stopped by SIGTERM after 1 of 4 runs: the tables hold the runs that finished."};
  Coverage c;
  std::string error;
  ASSERT_TRUE(CheckCoverage({second, first}, c, error)) << error;
  EXPECT_THAT(c.absentShards, IsEmpty());
  EXPECT_EQ(c.missingRuns, 4u);
  const std::vector<std::string> notices = CoverageNotices(c);
  // One notice for the gap, which comes first, and one for each shard's note. The order of the two
  // notes is left open, hence the Contains checks below.
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0], "Incomplete: 4 of the plan's 8 runs; 4 missing: 4 runs of the shards merged never finished "
                        "(see Missing runs).");
  EXPECT_THAT(notices, ::testing::Contains(first.plan.notes[0]));
  EXPECT_THAT(notices, ::testing::Contains(second.plan.notes[0]));

  // The merged plan carries the notes on, so a merge of merges still tells them.
  ShardPlan back;
  std::istringstream json(ShardPlanJson(c.merged));
  ASSERT_TRUE(ReadShardPlan(json, "plan.json", back, error)) << error;
  EXPECT_EQ(back.notes.size(), 2u);
  EXPECT_THAT(back.shards, ElementsAre(1, 2));
  EXPECT_EQ(back.runsDone, 4u);
}

TEST(BatchShards, AMergeOfMergesIsCheckedAsItsShardsWere) {
  Coverage firstHalf, all;
  std::string error;
  ASSERT_TRUE(CheckCoverage({Folder(1, 4), Folder(2, 4)}, firstHalf, error)) << error;
  // A merged folder is an input like a shard's own, except that its plan records two shards, 1 and
  // 2. Its rows must be those of both, since rows are checked against the shards the plan records.
  MergeInput merged{"report/first-half", firstHalf.merged, {}};
  for (const MergeInput& in : {Folder(1, 4), Folder(2, 4)}) merged.rows.insert(merged.rows.end(), in.rows.begin(), in.rows.end());
  ASSERT_TRUE(CheckCoverage({merged, Folder(3, 4), Folder(4, 4)}, all, error)) << error;
  EXPECT_TRUE(all.Complete());
  // Shard 2/4 is hidden inside the merged folder here, so the overlap is found by the recorded
  // shard numbers and not by comparing folders.
  EXPECT_FALSE(CheckCoverage({merged, Folder(2, 4)}, all, error)) << "shard 2/4 twice";
}

// One merge that must fail; error is a part of the message, enough to show which rule refused it
// and, in most cases, which folder.
struct Refusal {
  const char* name;
  std::vector<MergeInput> inputs;
  const char* error;
};

class MergeRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(MergeRefuses, NamingTheFolders) {
  Coverage c;
  std::string error;
  EXPECT_FALSE(CheckCoverage(GetParam().inputs, c, error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// The plan's seed range alone is changed; rows and runsAsked stay those of seeds 1 to 4. The
// refusal must come from comparing the plans.
MergeInput OtherSeeds() {
  MergeInput in = Folder(2, 2);
  in.plan.lastSeed = 5;
  return in;
}

// The run belongs to the plan but not to this folder. It is added after Folder has set runsDone,
// so the plan still says 4 while there are 5 rows, and the error expected is the one about the
// row.
MergeInput RowOfAnotherShard() {
  MergeInput in = Folder(1, 2);
  in.rows.push_back(Run("Level1", 2));  // position 1: shard 2/2
  return in;
}

MergeInput RowOfNoPlan() {
  MergeInput in = Folder(1, 2);
  in.rows.push_back(Run("Level9", 1));
  return in;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeRefuses,
    ::testing::Values(
        Refusal{"the_same_shard_twice", {Folder(1, 2), Folder(2, 2), Folder(1, 2)},
                "shard 1/2 is in both report/shard-1 and report/shard-1"},
        Refusal{"a_shard_of_another_split", {Folder(1, 2), Folder(2, 3)}, "report/shard-2 is a slice of another plan"},
        Refusal{"another_seed_range", {Folder(1, 2), OtherSeeds()}, "seeds 1..5"},
        Refusal{"a_row_outside_its_shard", {RowOfAnotherShard(), Folder(2, 2)},
                "report/shard-1 holds Level1, defaults, seed 2 of shard 2/2, which it does not record as its own"},
        Refusal{"a_row_of_no_plan", {RowOfNoPlan(), Folder(2, 2)}, "Level9, defaults, seed 1, which is not a run"},
        Refusal{"nothing", {}, "no folders"}),
    [](const auto& p) { return std::string(p.param.name); });

// A plan file's text and a part of the error it must give. The reader gets a stream, so the file
// name in the messages is just the name passed to it.
struct BadPlan {
  const char* name;
  const char* json;
  const char* error;
};

class BadPlanFiles : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadPlanFiles, AreRefused) {
  std::istringstream in(GetParam().json);
  ShardPlan p;
  std::string error;
  EXPECT_FALSE(ReadShardPlan(in, "plan.json", p, error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// The last plan has its fields filled in, so that the shard number is what is refused: 5 lies past
// a shard_count of 4. For no_shards just the file name is expected, which leaves the wording free.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPlanFiles,
    ::testing::Values(BadPlan{"not_json", "runs: 4", "plan.json: not a JSON object"},
                      BadPlan{"no_shards", R"({"levels": ["L"], "variants": ["defaults"]})", "plan.json: "},
                      BadPlan{"shard_beyond_count",
                              R"({"levels": ["L"], "variants": ["defaults"], "seeds": {"first": 1, "last": 4},
                                  "max_time": 900, "shard_count": 4, "shards": [5], "runs_asked": 1,
                                  "runs_done": 1, "notes": []})",
                              "shard 5/4 is not of the plan"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace bc::test
