// The shipped levels as a player meets them: each passes every check, the bot plays each to an
// end, a seed always gives the same game, and the first level is one the bot wins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "TestSupport.h"
#include "tools/LevelChecks.h"
#include "tools/Runner.h"
#include "platform/SceneList.h"

namespace bc::test {
namespace {

using ::testing::IsEmpty;

// Reads the shipped level files and plays them headless with the bot. The file list comes from
// scenes.json, and the static checks parse each file and run the level and template checks on it.
// The play tests build their options in BotRun and hand them to Play, which turns a run that could
// not start into a test failure. Levels are numbered by build index from 0, while file names and
// test names count from 1.
const std::string kLevels = std::string(BARRICADE_SOURCE_DIR) + "/levels";

std::vector<std::string> ShippedFiles() {
  SceneList list;
  std::string error;
  // A failed read is recorded but doesn't stop the helper, because gtest's ASSERT macros can't be
  // used in a function that returns a value.
  EXPECT_TRUE(SceneList::Read(kLevels + "/scenes.json", list, error)) << error;
  std::vector<std::string> files;
  for (const SceneEntry& e : list.Entries()) files.push_back(e.file);
  return files;
}

TEST(ShippedLevels, ThereAreThreeInBuildOrder) {
  const auto files = ShippedFiles();
  ASSERT_EQ(files.size(), 3u);
  for (std::size_t k = 0; k < files.size(); ++k)
    EXPECT_THAT(files[k], ::testing::EndsWith("level" + std::to_string(k + 1) + ".json"));
}

TEST(ShippedLevels, EachLoadsAndPassesTheLevelChecks) {
  RegisterAllClasses();
  LevelLoader loader;
  // Owns the parsed scenes for the whole test; `levels` points into them, and growing this vector
  // moves only the owning pointers, not the scenes.
  std::vector<std::unique_ptr<SceneDesc>> scenes;
  std::vector<const SceneDesc*> levels;
  for (const std::string& f : ShippedFiles()) {
    std::vector<std::string> errors;
    scenes.push_back(loader.ParseFile(f, errors));
    EXPECT_THAT(errors, IsEmpty()) << f;
    // A file that did not parse has already failed above; skipping it keeps null out of the
    // template check.
    if (!scenes.back()) continue;
    EXPECT_THAT(CheckLevel(*scenes.back()), IsEmpty()) << f;
    levels.push_back(scenes.back().get());
  }
  EXPECT_THAT(CheckTemplateLibraries(kLevels + "/templates", levels), IsEmpty());
}

RunOptions BotRun(int level, std::uint64_t seed) {
  RunOptions o;
  o.levelsDir = kLevels;
  o.level = level;
  o.seed = seed;
  o.bot = true;
  o.untilEnd = true;
  o.maxTime = 400.0;  // the longest level takes the bot about 200 s
  o.echoLog = false;
  return o;
}

RunSummary Play(const RunOptions& o, std::ostream* trace = nullptr) {
  std::ostringstream err;
  const auto summary = PlayHeadless(o, err, trace);
  EXPECT_TRUE(summary.has_value()) << err.str();
  // The default summary lets the caller carry on after the failure is recorded.
  return summary.value_or(RunSummary{});
}

struct LevelCase {
  int level;
  std::uint64_t seed;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level << " seed " << c.seed; }

class BotPlaysToAnEnd : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BotPlaysToAnEnd, WithTheEndScreenUp) {
  const RunSummary s = Play(BotRun(GetParam().level, GetParam().seed));
  // This has to stop the test, since the else branch below takes whatever is not a win for a loss.
  ASSERT_NE(s.outcome, Outcome::running) << "undecided after " << s.time << " s";
  EXPECT_EQ(s.buildIndex, GetParam().level);
  EXPECT_GT(s.swipes, 0);
  EXPECT_GT(s.kills, 0);
  if (s.outcome == Outcome::won) {
    EXPECT_EQ(s.wavesBeaten, s.waves);
    EXPECT_GT(s.wallHealth, 0.0f);
  } else {
    EXPECT_LE(s.wallHealth, 0.0f);
    EXPECT_LT(s.wavesBeaten, s.waves);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BotPlaysToAnEnd,
                         ::testing::Values(LevelCase{1, 11}, LevelCase{1, 12}, LevelCase{2, 21}, LevelCase{2, 22}),
                         [](const auto& row) {
                           // Build index 1 with seed 11 becomes "Level2Seed11"; gtest needs these
                           // names to be unique within the suite.
                           return "Level" + std::to_string(row.param.level + 1) + "Seed" +
                                  std::to_string(row.param.seed);
                         });

TEST(ShippedLevels, TheBotWinsTheFirstLevelOnMostSeeds) {
  int wins = 0;
  constexpr int kSeeds = 5;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const RunSummary s = Play(BotRun(0, static_cast<std::uint64_t>(seed)));
    if (s.outcome == Outcome::won) ++wins;
    EXPECT_NE(s.outcome, Outcome::running) << "seed " << seed;
  }
  // One lost game out of five is tolerated, but an undecided one also fails the expectation inside
  // the loop.
  EXPECT_GE(wins, 4) << "of " << kSeeds << " seeds";
}

std::size_t TraceHash(std::uint64_t seed, std::string& trace) {
  RunOptions o = BotRun(0, seed);
  o.maxTime = 40.0;  // the first wave and the bot's first swipes
  o.watches = {"Board.currentSate", "WallHealth.Health", "GameManager.killCount"};
  std::ostringstream out;
  Play(o, &out);
  trace = out.str();
  return std::hash<std::string>{}(trace);
}

TEST(ShippedLevels, TheSameSeedGivesTheSameGame) {
  std::string first;
  std::string again;
  std::string other;
  const std::size_t a = TraceHash(5, first);
  // The hashes give a short verdict, and comparing the texts next shows where two games part.
  EXPECT_EQ(TraceHash(5, again), a);
  EXPECT_EQ(first, again);
  EXPECT_NE(TraceHash(6, other), a) << "a different seed should deal a different board";
  // Two empty traces would also be equal, so these searches prove that the bot pressed and pieces
  // were removed.
  EXPECT_NE(first.find("\"ev\":\"pointer\""), std::string::npos) << "the bot pressed nothing";
  EXPECT_NE(first.find("\"ev\":\"remove\""), std::string::npos);
}

}  // namespace
}  // namespace bc::test
