// The summary of a batch made from a few rows whose tallies are known.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/Batch.h"
#include "tools/BatchReport.h"
#include "tools/BatchStats.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A Level2 row with three waves. A lost run falls in the wave after the last one it beat, so
// wavesBeaten 1 gives lossWave 2; other outcomes leave 0.
BatchRow Played(std::uint64_t seed, BatchOutcome outcome, double health, double time, int wavesBeaten,
             std::string variant = "defaults") {
  BatchRow r;
  r.level = "Level2";
  r.variant = std::move(variant);
  r.seed = seed;
  r.outcome = outcome;
  r.wallHealth = health;
  r.gameTime = time;
  r.waves = 3;
  r.wavesBeaten = wavesBeaten;
  r.lossWave = outcome == BatchOutcome::lost ? wavesBeaten + 1 : 0;
  r.command = "barricade run --level 1 --seed " + std::to_string(seed) + " --bot --until-end --max-time 900";
  return r;
}

// The lost run ends with health slightly below zero, and the crashed run's zeros are no
// measurement: the first has to count as 0, the second has to stay out of the win rate and the
// spreads.
std::vector<BatchRow> FourRuns() {
  return {Played(1, BatchOutcome::won, 80, 100, 3), Played(2, BatchOutcome::lost, -0.02, 120, 1),
          Played(3, BatchOutcome::won, 50, 90, 3), Played(4, BatchOutcome::crashed, 0, 0, 0)};
}

TEST(BatchSummary, TalliesOutcomesSpreadsAndLossWavesOfAVariant) {
  const std::vector<BatchRow> rows = FourRuns();
  const std::vector<VariantStats> stats = Summarize(rows);
  ASSERT_EQ(stats.size(), 1u);
  const VariantStats& s = stats[0];
  EXPECT_EQ(s.runs, 4);
  EXPECT_EQ(s.won, 2);
  EXPECT_EQ(s.lost, 1);
  EXPECT_EQ(s.crashed, 1);
  // Two wins among the three runs that were won or lost; the crashed run is not in the divisor.
  EXPECT_DOUBLE_EQ(s.winRate, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(s.winLow, WilsonInterval(2, 3).low);
  EXPECT_DOUBLE_EQ(s.healthP50, 50.0);  // of 80, 50 and the fallen wall's 0
  // Percentiles are interpolated between sorted values: for 0, 50 and 80 the tenth lies at
  // position 0.1 * 2 = 0.2, which gives 0 + 0.2 * 50 = 10.
  EXPECT_DOUBLE_EQ(s.healthP10, 10.0);
  EXPECT_DOUBLE_EQ(s.timeP50, 100.0);
  EXPECT_THAT(s.lossesAtWave, ElementsAre(0, 1, 0));
  EXPECT_EQ(s.best->seed, 1u) << "the win with the most wall left";
  EXPECT_EQ(s.median->seed, 3u);
  EXPECT_EQ(s.worst->seed, 2u) << "the loss";
}

// Per wave: beaten runs' times, damage and kills per run that fought it, and each template's share
// of the damage; game time of won runs apart from lost ones.
TEST(BatchSummary, EachWaveAndGameLengthByOutcome) {
  std::vector<BatchRow> rows = {Played(1, BatchOutcome::won, 80, 100, 3), Played(2, BatchOutcome::lost, 0, 40, 0),
                                Played(3, BatchOutcome::won, 50, 120, 3)};
  rows[0].waveStats = {{1, "beaten", 0, 30, 5, 5, 20, {{"Runner", 15}, {"Walker", 5}}, {}}};
  rows[1].waveStats = {{1, "fell", 0, 40, 5, 2, 100, {{"Runner", 100}}, {}}};
  rows[2].waveStats = {{1, "beaten", 0, 50, 5, 5, 0, {}, {}}};
  const VariantStats s = Summarize(rows)[0];
  ASSERT_EQ(s.waveSummaries.size(), 1u);
  const WaveSummary& w = s.waveSummaries[0];
  EXPECT_EQ(w.fought, 3);
  EXPECT_EQ(w.beaten, 2);
  EXPECT_DOUBLE_EQ(w.timeP50, 40.0) << "of the beaten runs' 30 and 50 s, not the fallen run's";
  // Averages are over all three runs that fought the wave, beaten or not: damage (20 + 100 + 0) /
  // 3 = 40, kills (5 + 2 + 5) / 3 = 4.
  EXPECT_DOUBLE_EQ(w.meanDamage, 40.0);
  EXPECT_DOUBLE_EQ(w.meanKills, 4.0);
  ASSERT_EQ(w.damageByTemplate.size(), 2u);
  EXPECT_EQ(w.damageByTemplate[0].first, "Runner");
  // Shares are taken of the damage summed over the runs: Runner has 15 + 100 of 120, which the
  // report rounds to 96 %.
  EXPECT_DOUBLE_EQ(w.damageByTemplate[0].second, 115.0 / 120.0);
  EXPECT_DOUBLE_EQ(s.wonTimeP50, 110.0);
  EXPECT_DOUBLE_EQ(s.lostTimeP50, 40.0);
  const std::string md = SummaryMarkdown(rows, {});
  // The won times 100 and 120 interpolate to 102, 110 and 118. The single lost run gives its own
  // time at all three points.
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | 102.0 / 110.0 / 118.0 (2) | 40.0 / 40.0 / 40.0 (1) |"));
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | 1 | 3 | 2 | 40.0 / 48.0 | 40.00 | 4.00 | Runner 96 %, Walker 4 % |"));
}

// Each run to replay comes with the command that shows it in the window: the same bot, no cap.
TEST(BatchSummary, RunsToReplayGiveTheWindowCommandToo) {
  std::vector<BatchRow> rows = {Played(7, BatchOutcome::won, 80, 100, 3)};
  // The override stands after the time cap, so taking --until-end and --max-time 900 out for the
  // window command must not cut off what follows them.
  rows[0].command += " --set 'Template/Walker:NavAgent.speed=2'";
  const std::string md = SummaryMarkdown(rows, {});
  EXPECT_THAT(md, HasSubstr("| `barricade run --level 1 --seed 7 --bot --until-end --max-time 900 --set "
                            "'Template/Walker:NavAgent.speed=2'` | `barricade play --level 1 --seed 7 --bot --set "
                            "'Template/Walker:NavAgent.speed=2'` |"));
}

// The runs drawn over time: the lowest seeds of each outcome, so shards keep what the whole keeps.
TEST(BatchSummary, SampledRunsAreTheLowestSeedsOfEachOutcome) {
  std::vector<BatchRow> rows;
  std::vector<WallSample> samples;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    rows.push_back(Played(seed, seed % 2 ? BatchOutcome::won : BatchOutcome::lost, 0, 10, 0));
    samples.push_back({"Level2", "defaults", seed, 0.5, 100.0});
  }
  std::vector<std::uint64_t> kept;
  for (const WallSample& s : PickSampledRuns(rows, samples)) kept.push_back(s.seed);
  // Odd seeds won and even seeds lost, and three of each are kept: 1, 3, 5 and 2, 4, 6.
  EXPECT_THAT(kept, ElementsAre(1, 2, 3, 4, 5, 6));
  // Half the rows (one shard) keeps at least those of them.
  std::vector<BatchRow> odd;
  // This shard holds seeds 1, 2, 5, 6, 9 and 10, three per outcome, so all are kept, among them
  // the 1, 2, 5 and 6 that the whole batch keeps. Samples whose run has no row here are passed in
  // as well and must be left out.
  for (const BatchRow& r : rows)
    if (r.seed % 4 == 1 || r.seed % 4 == 2) odd.push_back(r);
  kept.clear();
  for (const WallSample& s : PickSampledRuns(odd, samples)) kept.push_back(s.seed);
  EXPECT_THAT(kept, ElementsAre(1, 2, 5, 6, 9, 10));
}

// Few losses at the last wave among all runs can be many among the runs that got that far.
TEST(BatchSummary, LossesPerWaveAreSharesOfTheRunsThatReachedTheWave) {
  std::vector<BatchRow> rows;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) rows.push_back(Played(seed, BatchOutcome::lost, 0, 30, 0));
  rows.push_back(Played(7, BatchOutcome::lost, 0, 200, 2));
  rows.push_back(Played(8, BatchOutcome::lost, 0, 210, 2));
  rows.push_back(Played(9, BatchOutcome::won, 40, 250, 3));
  rows.push_back(Played(10, BatchOutcome::won, 60, 240, 3));
  rows.push_back(Played(11, BatchOutcome::undecided, 20, 900, 1));  // still fighting wave 2
  rows.push_back(Played(12, BatchOutcome::crashed, 0, 0, 0));       // reached nothing known
  const VariantStats s = Summarize(rows).at(0);
  EXPECT_THAT(s.lossesAtWave, ElementsAre(6, 0, 2));
  // A run reaches the wave after its last beaten one, up to the third. Of the 11 runs that did not
  // crash, the six early losses stop at wave 1 and the undecided run at wave 2, leaving 5 and 4.
  EXPECT_THAT(s.reachedWave, ElementsAre(11, 5, 4));
  EXPECT_THAT(s.lossShare, ElementsAre(6.0 / 11, 0.0, 0.5));
  // The intervals use the runs that reached the wave as their count, so no loss in 5 still allows
  // up to 43.4 %.
  EXPECT_DOUBLE_EQ(s.lossLow[2], WilsonInterval(2, 4).low);
  EXPECT_DOUBLE_EQ(s.lossHigh[1], WilsonInterval(0, 5).high);
  const std::string md = SummaryMarkdown(rows, {});
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | 8 | 6 of 11: 54.5 % (28.0 – 78.7 %) | 0 of 5: 0.0 % (0.0 – 43.4 %) "
                            "| 2 of 4: 50.0 % (15.0 – 85.0 %) |"));
}

TEST(BatchSummary, ALossThatHeldOutLongerRanksAboveAShorterOne) {
  const std::vector<BatchRow> rows = {Played(1, BatchOutcome::lost, 0, 100, 1), Played(2, BatchOutcome::lost, 0, 150, 1),
                                      Played(3, BatchOutcome::lost, 0, 90, 2)};
  // Waves beaten are compared before time: seed 3 leads with 2 waves in only 90 s, then seed 2
  // held 150 s against seed 1's 100 s.
  const VariantStats s = Summarize(rows).at(0);
  EXPECT_EQ(s.best->seed, 3u) << "more waves beaten first";
  EXPECT_EQ(s.median->seed, 2u);
  EXPECT_EQ(s.worst->seed, 1u);
}

TEST(BatchSummary, EachVariantIsItsOwnGroup) {
  // Seed 1 occurs under both variants and must not be merged across them.
  std::vector<BatchRow> rows = {Played(1, BatchOutcome::won, 80, 100, 3, "A.x=1"), Played(2, BatchOutcome::won, 80, 100, 3, "A.x=1"),
                                Played(1, BatchOutcome::lost, 0, 100, 1, "A.x=2")};
  const std::vector<VariantStats> stats = Summarize(rows);
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].variant, "A.x=1");
  EXPECT_EQ(stats[0].runs, 2);
  EXPECT_EQ(stats[1].lost, 1);
}

TEST(BatchSummary, MarkdownGivesTheTablesReplayCommandsAndCrashedRuns) {
  const std::string md = SummaryMarkdown(FourRuns(), {"win-rate.png"});
  EXPECT_THAT(md, HasSubstr("4 runs in 1 level and variant: 2 won, 1 lost, 0 undecided, 1 crashed."));
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | 4 | 2 | 1 | 0 | 1 | 66.7 % | 20.8 – 93.9 % |"));
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | 92.0 / 100.0 / 116.0 | 10.0 / 50.0 / 74.0 |"));
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | best | won | 100.00 | 80.00 | "
                            "`barricade run --level 1 --seed 1 --bot --until-end --max-time 900` |"));
  EXPECT_THAT(md, HasSubstr("## Crashed runs"));
  EXPECT_THAT(md, HasSubstr("- Level2, defaults, seed 4: `barricade run --level 1 --seed 4"));
  EXPECT_THAT(md, Not(HasSubstr("## Undecided runs")));
  EXPECT_THAT(md, HasSubstr("![win-rate](win-rate.png)"));
}

TEST(BatchSummary, NoticesStandUnderTheTitleAndMissingRunsHaveTheirSection) {
  const ReportNotes notes{{"Incomplete: 4 of the plan's 8 runs.", "Shard 1/2: stopped by SIGTERM after 3 of 4 runs."},
                          {{"Level2", "defaults", {5, 7, 9, 11}}}};
  const std::string md = SummaryMarkdown(FourRuns(), {}, notes);
  // Pins the order too: title, one bold paragraph per notice, then the tally line.
  EXPECT_THAT(md, HasSubstr("# Bot playthroughs\n\n**Incomplete: 4 of the plan's 8 runs.**\n\n"
                            "**Shard 1/2: stopped by SIGTERM after 3 of 4 runs.**\n\n4 runs in"));
  EXPECT_THAT(md, HasSubstr("## Missing runs\n"));
  // The 4 is the number of missing seeds; being two apart, they are shortened to the first two and
  // the last.
  EXPECT_THAT(md, HasSubstr("| Level2 | defaults | 4 | 5, 7, …, 11 |"));
  EXPECT_THAT(SummaryMarkdown(FourRuns(), {}), Not(HasSubstr("Missing runs")));
}

struct Seeds {
  std::vector<std::uint64_t> seeds;
  const char* text;
};

class SeedLists : public ::testing::TestWithParam<Seeds> {};

TEST_P(SeedLists, ShortenEvenlySpacedRuns) { EXPECT_EQ(SeedList(GetParam().seeds, 4), GetParam().text); }

// Seeds 1 to 4 become a range, while 2, 4, 6, 8 show their step by the first two. There 9 and 10
// stay single, as 8 already belongs to the run before. The limit of 4 counts written parts, not
// seeds: that row's six seeds fit, but the last row writes 1, 5, 6 and 20 and only counts the
// other 3.
INSTANTIATE_TEST_SUITE_P(Table, SeedLists,
                         ::testing::Values(Seeds{{}, ""}, Seeds{{7}, "7"}, Seeds{{1, 2}, "1, 2"},
                                           Seeds{{1, 2, 3, 4, 9}, "1..4, 9"},
                                           Seeds{{2, 4, 6, 8, 9, 10}, "2, 4, …, 8, 9, 10"},
                                           Seeds{{1, 5, 6, 20, 40, 41, 42}, "1, 5, 6, 20 and 3 more"}));

TEST(BatchSweeps, ValuesSplitAtCommasOutsideBracketsAndQuotes) {
  EXPECT_THAT(SplitSweepValues("1,1.5,2"), ElementsAre("1", "1.5", "2"));
  // A bracketed list stays one value, so this gives two pieces and not six; brackets and quotes
  // remain in the text.
  EXPECT_THAT(SplitSweepValues("[0,1,2],[1,1,1]"), ElementsAre("[0,1,2]", "[1,1,1]"));
  EXPECT_THAT(SplitSweepValues("\"a,b\",c"), ElementsAre("\"a,b\"", "c"));
}

}  // namespace
}  // namespace bc::test
