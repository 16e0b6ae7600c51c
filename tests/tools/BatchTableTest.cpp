// Rows of a batch through CSV and back, their canonical order, and the merge of shards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tools/BatchTable.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;

// Makes a row whose figures depend on the outcome where the outcome matters: a lost run has a wall
// below zero and a lossWave, the others a lossWave of 0.
BatchRow Row(std::string level, std::string variant, std::uint64_t seed, BatchOutcome outcome) {
  BatchRow r;
  r.level = std::move(level);
  r.variant = std::move(variant);
  r.seed = seed;
  r.outcome = outcome;
  r.command = "barricade run --level 0 --seed " + std::to_string(seed);
  // A crashed run has no figures to report, so they keep their defaults, and so does the wall
  // clock. Level, variant, seed and command are set before this return because they are still
  // needed to find and repeat the run.
  if (outcome == BatchOutcome::crashed) return r;
  r.gameTime = 91.83;
  r.wallHealth = outcome == BatchOutcome::lost ? -0.02 : 42.5;
  r.kills = 15;
  r.wavesBeaten = 2;
  r.waves = 3;
  r.lossWave = outcome == BatchOutcome::lost ? 3 : 0;
  r.badges = 7;
  r.shuffles = 1;
  r.swipes = 18;
  r.frames = 5510;
  r.wallClock = 0.412;
  return r;
}

std::string Csv(const std::vector<BatchRow>& rows) {
  std::ostringstream out;
  WriteRowsCsv(rows, out);
  return out.str();
}

TEST(BatchRows, EveryOutcomeComesBackFromItsCsvAsWritten) {
  // One row for each outcome, and a fifth whose level name holds a comma and quotes, which the CSV
  // must quote and double to keep in one field.
  std::vector<BatchRow> rows = {Row("Level1", "defaults", 1, BatchOutcome::won),
                                Row("Level1", "defaults", 2, BatchOutcome::lost),
                                Row("Level1", "defaults", 3, BatchOutcome::undecided),
                                Row("Level1", "defaults", 4, BatchOutcome::crashed),
                                Row("levels/odd, \"quoted\".json", "Board.width=7 Zombies.speed=1.5", 5,
                                    BatchOutcome::won)};
  const std::string text = Csv(rows);
  EXPECT_THAT(text, HasSubstr("Level1,defaults,2,lost,91.83,-0.02,15,2,3,3,7,1,18,5510,"));
  // The ten columns from game_time_s to frames are empty for a crash, so that it cannot be read as
  // a run that scored zeros. The command and the wall clock are still written.
  EXPECT_THAT(text, HasSubstr("Level1,defaults,4,crashed,,,,,,,,,,,barricade run --level 0 --seed 4,0.000\n"));
  EXPECT_THAT(text, HasSubstr("\"levels/odd, \"\"quoted\"\".json\""));
  std::istringstream in(text);
  std::vector<BatchRow> back;
  std::string error;
  ASSERT_TRUE(ReadRowsCsv(in, "runs.csv", back, error)) << error;
  // Writing the rows read back compares the written columns at once, down to their decimals. A
  // field lost both in writing and in reading would slip through, which is why some fields are
  // also compared directly below.
  EXPECT_EQ(Csv(back), text);
  ASSERT_EQ(back.size(), rows.size());
  EXPECT_EQ(back[4].level, rows[4].level);
  EXPECT_EQ(back[1].lossWave, 3);
  EXPECT_EQ(back[3].outcome, BatchOutcome::crashed);
}

TEST(BatchRows, SamplesComeBackFromTheirCsv) {
  // The health 97.25 has two decimals and an exact binary form, so it can be compared as a double
  // after the trip through text.
  const std::vector<WallSample> samples = {{"Level1", "defaults", 3, 0.5, 100.0}, {"Level1", "defaults", 3, 1.0, 97.25}};
  std::ostringstream out;
  WriteSamplesCsv(samples, out);
  std::istringstream in(out.str());
  std::vector<WallSample> back;
  std::string error;
  ASSERT_TRUE(ReadSamplesCsv(in, "samples.csv", back, error)) << error;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back[1].health, 97.25);
}

// Template names hold spaces (and may hold ": "): a share's number follows its last colon.
TEST(BatchRows, WavesComeBackFromTheirCsvOntoTheirRuns) {
  std::vector<BatchRow> rows = {Row("Level1", "defaults", 1, BatchOutcome::won), Row("Level1", "defaults", 2, BatchOutcome::lost)};
  // The lists cover the shapes a field can take: empty, one share, and two shares joined by a
  // semicolon. The shares add up to the wave's own figures, as 6 + 1 = 7 and 99.9 + 0.1 = 100.
  rows[0].waveStats = {{1, "beaten", 0.02, 22.33, 7, 7, 0.0, {}, {{"Bullet Weapon", 6}, {"Granade Blast", 1}}},
                       {2, "beaten", 22.37, 38.18, 7, 7, 13.3, {{"Walker", 13.3}}, {{"Bomb Blast", 7}}}};
  rows[1].waveStats = {{1, "fell", 0.02, 50.9, 7, 5, 100.0, {{"Runner", 99.9}, {"Odd: name", 0.1}}, {}}};
  std::ostringstream out;
  WriteWavesCsv(rows, out);
  EXPECT_THAT(out.str(), HasSubstr("Level1,defaults,1,1,beaten,0.02,22.33,7,7,0.00,,Bullet Weapon: 6; Granade Blast: 1\n"));
  // Waves are read onto rows that already exist, matched by level, variant and seed. The copy
  // keeps its runs but loses its waves, so what the comparison finds can only have come from the
  // CSV.
  std::vector<BatchRow> back = rows;
  for (BatchRow& r : back) r.waveStats.clear();
  std::istringstream in(out.str());
  std::string error;
  ASSERT_TRUE(ReadWavesCsv(in, "waves.csv", back, error)) << error;
  EXPECT_EQ(back[0].waveStats, rows[0].waveStats);
  EXPECT_EQ(back[1].waveStats, rows[1].waveStats);

  // A wave of a run the rows lack, and a share without its number, are refused by line.
  std::vector<BatchRow> one = {Row("Level1", "defaults", 1, BatchOutcome::won)};
  std::istringstream stray(out.str());
  EXPECT_FALSE(ReadWavesCsv(stray, "waves.csv", one, error));
  EXPECT_THAT(error, HasSubstr("waves.csv:4: a wave of a run that runs.csv does not have (Level1, defaults, seed 2)"));
  std::string text = out.str();
  text.replace(text.find("Walker: 13.30"), 13, "Walker");
  std::istringstream broken(text);
  EXPECT_FALSE(ReadWavesCsv(broken, "waves.csv", back, error));
  EXPECT_THAT(error, HasSubstr("waves.csv:3: expected \"name: number; ...\""));
}

// The text is a std::string and not a literal because most cases join the header to a row.
struct BadCsv {
  const char* name;
  std::string text;
  const char* error;
};

class BadRowFiles : public ::testing::TestWithParam<BadCsv> {};

TEST_P(BadRowFiles, AreRefusedNamingTheLine) {
  std::istringstream in(GetParam().text);
  std::vector<BatchRow> rows;
  std::string error;
  EXPECT_FALSE(ReadRowsCsv(in, "runs.csv", rows, error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// The 16 columns in the order ReadRowsCsv demands. If a column is added or renamed, this must
// follow, or the cases built on it would be refused for their header before their own fault is
// reached.
const char* const kHeader =
    "level,variant,seed,outcome,game_time_s,wall_health,kills,waves_beaten,waves,loss_wave,badges,shuffles,swipes,"
    "frames,command,wall_clock_s\n";

INSTANTIATE_TEST_SUITE_P(
    Table, BadRowFiles,
    ::testing::Values(BadCsv{"empty", "", "runs.csv:0: empty file"},
                      BadCsv{"other_header", "level,seed\n", "runs.csv:1: expected the header level,variant,"},
                      BadCsv{"short_row", (std::string(kHeader) + "Level1,defaults,1\n"),
                             "runs.csv:2: expected 16 fields, got 3"},
                      BadCsv{"unknown_outcome",
                             (std::string(kHeader) + "L,defaults,1,tied,1,1,1,1,1,,1,1,1,1,c,0.1\n"),
                             "runs.csv:2: outcome: expected won, lost, undecided or crashed"},
                      BadCsv{"text_for_number",
                             (std::string(kHeader) + "L,defaults,1,won,soon,1,1,1,1,,1,1,1,1,c,0.1\n"),
                             "runs.csv:2: expected numbers"},
                      BadCsv{"open_quote", (std::string(kHeader) + "\"L,defaults\n"), "unclosed quote"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BatchRows, NaturalOrderReadsRunsOfDigitsAsNumbers) {
  // Plain string order would put A.x=10 before A.x=2 and Level10 before Level2. Comparing every
  // pair both ways, and each name with itself, also shows that the order is strict, which sorting
  // needs.
  const std::vector<std::string> ordered = {"A.x=0.5", "A.x=1.5", "A.x=2", "A.x=10", "Level2", "Level10", "defaults"};
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(NaturalLess(ordered[i], ordered[j]), i < j) << ordered[i] << " vs " << ordered[j];
}

TEST(BatchRows, MergeOrdersRowsAndKeepsARunSeenTwiceOnce) {
  // Both lists hold Level1 seed 2, and the rows are out of order: the merge must turn 4 rows into
  // 3 and put seed 2 before seed 10, with Level2 last although it was given first.
  std::vector<BatchRow> a = {Row("Level2", "defaults", 1, BatchOutcome::won), Row("Level1", "defaults", 2, BatchOutcome::lost)};
  std::vector<BatchRow> b = {Row("Level1", "defaults", 10, BatchOutcome::won), Row("Level1", "defaults", 2, BatchOutcome::lost)};
  // Wall clock time is left out when two rows are compared, since it depends on the machine and
  // not on the game.
  b[1].wallClock = 9.0;  // the same run measured on another machine
  std::vector<BatchRow> all = a;
  all.insert(all.end(), b.begin(), b.end());
  std::vector<BatchRow> merged;
  std::string error;
  ASSERT_TRUE(MergeRows(all, merged, error)) << error;
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].seed, 2u);
  EXPECT_EQ(merged[1].seed, 10u);
  EXPECT_EQ(merged[2].level, "Level2");

  // The last row is the second copy of Level1 seed 2. With 99 kills against 15 the two contradict
  // each other, and the merge refuses instead of choosing one.
  all.back().kills = 99;  // not the same run after all
  EXPECT_FALSE(MergeRows(all, merged, error));
  EXPECT_THAT(error, HasSubstr("Level1, defaults, seed 2"));
}

}  // namespace
}  // namespace bc::test
