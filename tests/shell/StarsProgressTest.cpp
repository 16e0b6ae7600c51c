/*
 * Checks how a level's result becomes stars and saved progress. The thresholds come from the
 * level's optional shell section or from the defaults, StarsFor turns them and the wall health
 * into 0 to 3 stars, and Progress records the outcome in the save and derives from it the locks
 * and the level to continue at. The parser tests build small level texts in memory; the progress
 * tests read the save directly to see what was recorded.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "shell/Progress.h"
#include "shell/ShellSection.h"
#include "shell/Stars.h"

namespace bc {
namespace {

struct StarCase {
  const char* name;
  bool won;
  float health;
  StarThresholds thresholds;
  int stars;
};

class Stars : public ::testing::TestWithParam<StarCase> {};

TEST_P(Stars, ComeFromTheWallHealthLeft) {
  const StarCase& c = GetParam();
  EXPECT_EQ(StarsFor(c.won, c.health, c.thresholds), c.stars);
}

// Both limits belong to the higher rating: with the defaults 40 and 75, health 39.99 gives one
// star and 40.0 two. A win has at least one star however little wall is left, and a loss has none
// even at 100. The stricter pair 70 and 95 turns 60, worth two by default, into one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stars,
    ::testing::Values(StarCase{"lossEarnsNone", false, 100.0f, {}, 0},
                      StarCase{"barelyWon", true, 0.5f, {}, 1},
                      StarCase{"justUnderTwo", true, 39.99f, {}, 1},
                      StarCase{"exactlyTwo", true, 40.0f, {}, 2},
                      StarCase{"justUnderThree", true, 74.9f, {}, 2},
                      StarCase{"exactlyThree", true, 75.0f, {}, 3},
                      StarCase{"untouched", true, 100.0f, {}, 3},
                      StarCase{"strictLevelTwo", true, 60.0f, {70.0f, 95.0f}, 1},
                      StarCase{"strictLevelThree", true, 95.0f, {70.0f, 95.0f}, 3}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The outer object is left open: Parse appends the section, which has to bring its own leading
// comma, and then the closing brace.
constexpr const char* kLevelHead = R"({ "name": "Shelled", "objects": [ { "name": "Thing" } ])";

// Gives null for refused text, with the reasons in errors. The file name passed to the loader is
// the prefix the refusal tests look for.
std::unique_ptr<SceneDesc> Parse(const std::string& shellSection, std::vector<std::string>& errors) {
  RegisterAllClasses();
  LevelLoader loader;
  return loader.Parse(std::string(kLevelHead) + shellSection + "}", "shelled.json", errors);
}

TEST(ShellSection, ALevelMayOverrideItsStarThresholds) {
  std::vector<std::string> errors;
  const auto scene = Parse(R"(, "shell": {"stars": [50, 90]})", errors);
  ASSERT_TRUE(scene) << ::testing::PrintToString(errors);
  EXPECT_EQ(ReadLevelShell(*scene).stars, (StarThresholds{50.0f, 90.0f}));
}

TEST(ShellSection, ALevelWithoutOneHasTheDefaults) {
  std::vector<std::string> errors;
  const auto scene = Parse("", errors);
  ASSERT_TRUE(scene) << ::testing::PrintToString(errors);
  EXPECT_EQ(ReadLevelShell(*scene).stars, StarThresholds{});
  EXPECT_EQ(StarThresholds{}.two, 40.0f);
  EXPECT_EQ(StarThresholds{}.three, 75.0f);
}

struct BadSection {
  const char* name;
  const char* section;
  const char* where;
};

class BadShellSection : public ::testing::TestWithParam<BadSection> {};

TEST_P(BadShellSection, IsRefusedNamingFileAndPlace) {
  std::vector<std::string> errors;
  EXPECT_FALSE(Parse(std::string(", \"shell\": ") + GetParam().section, errors));
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // Searching backwards from position 0 can match only at the start, so this asks for a prefix
  // such as "shelled.json: /shell/stars: " and leaves the rest of the message free.
  EXPECT_EQ(errors[0].rfind(std::string("shelled.json: ") + GetParam().where + ": ", 0), 0u) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Sections, BadShellSection,
    ::testing::Values(BadSection{"notObject", "[40, 75]", "/shell"},
                      BadSection{"unknownKey", R"({"star": [40, 75]})", "/shell/star"},
                      BadSection{"oneNumber", R"({"stars": [40]})", "/shell/stars"},
                      BadSection{"texts", R"({"stars": ["40", "75"]})", "/shell/stars"},
                      BadSection{"wrongOrder", R"({"stars": [75, 40]})", "/shell/stars"},
                      BadSection{"aboveFull", R"({"stars": [40, 120]})", "/shell/stars"},
                      BadSection{"zero", R"({"stars": [0, 75]})", "/shell/stars"}),
    [](const auto& tp) { return std::string(tp.param.name); });

class ProgressRules : public ::testing::Test {
 protected:
  SaveData save;
  Progress progress{{"Level1", "Level2", "Level3"}, save};
  const StarThresholds defaults{};
};

TEST_F(ProgressRules, OnlyTheFirstLevelIsOpenAtFirst) {
  EXPECT_TRUE(progress.IsUnlocked(0));
  EXPECT_FALSE(progress.IsUnlocked(1));
  EXPECT_FALSE(progress.IsUnlocked(2));
  EXPECT_FALSE(progress.IsUnlocked(3)) << "past the list";
  EXPECT_FALSE(progress.IsUnlocked(-1));
  EXPECT_EQ(progress.ContinueIndex(), 0);
}

TEST_F(ProgressRules, ALossKeepsTheNextLevelShut) {
  const RecordedResult r = progress.Record(0, {false, 0.0f, 60.0}, defaults);
  EXPECT_EQ(r.stars, 0);
  EXPECT_FALSE(r.unlockedNext);
  EXPECT_FALSE(progress.IsUnlocked(1));
  EXPECT_TRUE(save.levels.empty()) << "a loss leaves nothing in the save";
}

TEST_F(ProgressRules, AWinOpensTheNextLevelAndPlayContinuesThere) {
  const RecordedResult r = progress.Record(0, {true, 62.0f, 90.0}, defaults);
  EXPECT_EQ(r.stars, 2);
  EXPECT_TRUE(r.firstWin);
  EXPECT_TRUE(r.unlockedNext);
  EXPECT_TRUE(progress.IsUnlocked(1));
  EXPECT_FALSE(progress.IsUnlocked(2));
  EXPECT_EQ(progress.ContinueIndex(), 1);
  EXPECT_EQ(save.levels.at("Level1"), (LevelRecord{true, 2, 62.0f}));
}

TEST_F(ProgressRules, BestsOnlyRiseAndANewBestIsNamed) {
  progress.Record(0, {true, 62.0f, 90.0}, defaults);
  const RecordedResult worse = progress.Record(0, {true, 30.0f, 90.0}, defaults);
  EXPECT_FALSE(worse.newBestStars);
  EXPECT_FALSE(worse.newBestHealth);
  EXPECT_FALSE(worse.unlockedNext) << "already open";
  // Health 30 is worth one star; neither that nor the lower health replaces the stored bests.
  EXPECT_EQ(save.levels.at("Level1"), (LevelRecord{true, 2, 62.0f}));

  // Health 70 is still below 75, so the stars stay at two and only the health best rises; 99 then
  // raises both.
  const RecordedResult healthier = progress.Record(0, {true, 70.0f, 90.0}, defaults);
  EXPECT_FALSE(healthier.newBestStars);
  EXPECT_TRUE(healthier.newBestHealth);
  const RecordedResult better = progress.Record(0, {true, 99.0f, 90.0}, defaults);
  EXPECT_TRUE(better.newBestStars);
  EXPECT_EQ(save.levels.at("Level1"), (LevelRecord{true, 3, 99.0f}));

  progress.Record(0, {false, 0.0f, 10.0}, defaults);
  EXPECT_EQ(save.levels.at("Level1"), (LevelRecord{true, 3, 99.0f})) << "a later loss takes nothing away";
}

TEST_F(ProgressRules, OnceEveryLevelIsWonPlayStartsAtTheFirst) {
  // With no unbeaten level left, the index to continue at falls back to 0 instead of running past
  // the list.
  for (int i = 0; i < 3; ++i) progress.Record(i, {true, 80.0f, 90.0}, defaults);
  EXPECT_EQ(progress.ContinueIndex(), 0);
  EXPECT_FALSE(progress.Record(2, {true, 80.0f, 90.0}, defaults).unlockedNext) << "nothing after the last";
}

TEST_F(ProgressRules, ALevelWonOutOfOrderOpensOnlyTheOneAfterIt) {
  // A save from an earlier scene list may hold a win on a later level alone.
  save.levels["Level2"] = {true, 1, 10.0f};
  // A level's own win does not open it. The one before counts: index 1 stays shut because Level1
  // has no win, and index 2 is open because Level2 has one.
  EXPECT_FALSE(progress.IsUnlocked(1));
  EXPECT_TRUE(progress.IsUnlocked(2));
  EXPECT_EQ(progress.ContinueIndex(), 0);
}

}  // namespace
}  // namespace bc
