// Every game ends: the bot plays many seeds of every shipped level, and of levels kept for the
// faults they showed, and each is won or lost before the cap, with the board's own state sound
// after every frame. A game that is never decided (a board that stays shut, a wave that never
// closes) or a board that breaks its state shows up here as a seed to replay with
// `barricade run --bot --until-end --seed S`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/Runner.h"
#include "board/BoardInvariants.h"

namespace bc::test {
namespace {

constexpr int kLevels = 3;
constexpr int kSeedsPerBlock = 25;
/// Far beyond the longest game the bot plays (about 200 s of game time).
constexpr double kCap = 600.0;

struct SoakBlock {
  int level;           // a shipped level's build index, or -1 for `scene`
  int firstSeed;
  double dt;
  const char* scene;   // a level file under tests/scenes/, by its stem
};

/// Causeway: a wide wall whose zombies once came to rest beside their wall points facing along
/// the wall, so that its waves were never beaten.
constexpr const char* kCauseway = "causeway";

class EveryGameEnds : public ::testing::TestWithParam<SoakBlock> {};

TEST_P(EveryGameEnds, WonOrLostBeforeTheCap) {
  const SoakBlock& b = GetParam();
  for (int seed = b.firstSeed; seed < b.firstSeed + kSeedsPerBlock; ++seed) {
    RunOptions o;
    o.levelsDir = std::string(BARRICADE_SOURCE_DIR) + "/levels";
    o.level = b.level;
    if (b.scene) o.sceneFile = std::string(BARRICADE_SOURCE_DIR) + "/tests/scenes/" + b.scene + ".json";
    o.seed = static_cast<std::uint64_t>(seed);
    o.dt = b.dt;
    o.bot = true;
    o.untilEnd = true;
    o.maxTime = kCap;
    o.echoLog = false;
    BoardInvariants board;
    o.observers.push_back(&board);
    std::ostringstream err;
    const auto summary = PlayHeadless(o, err);
    ASSERT_TRUE(summary.has_value()) << err.str();
    const std::string replay =
        "barricade run " +
        (b.scene ? "--scene tests/scenes/" + std::string(b.scene) + ".json" : "--level " + std::to_string(b.level)) +
        " --seed " + std::to_string(seed) + " --dt " + std::to_string(b.dt) + " --bot --until-end";
    EXPECT_NE(summary->outcome, Outcome::running) << "undecided: " << replay;
    ASSERT_FALSE(board.FirstBreak().has_value()) << replay << ": " << *board.FirstBreak();
    EXPECT_EQ(board.StrandedClears(), 0) << replay << ": matched pieces that no settle cycle held";
  }
}

std::vector<SoakBlock> Blocks() {
  std::vector<SoakBlock> blocks;
  for (int level = 0; level < kLevels; ++level) {
    for (int first = 1; first <= 200; first += kSeedsPerBlock) blocks.push_back({level, first, 1.0 / 60.0, nullptr});
    blocks.push_back({level, 1, 1.0 / 30.0, nullptr});  // long frames: scans land later in a settle cycle
  }
  for (int first = 1; first <= 200; first += kSeedsPerBlock) blocks.push_back({-1, first, 1.0 / 60.0, kCauseway});
  return blocks;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryGameEnds, ::testing::ValuesIn(Blocks()), [](const auto& row) {
  const std::string level = row.param.scene ? "Causeway" : "Level" + std::to_string(row.param.level + 1);
  return level + "Seeds" + std::to_string(row.param.firstSeed) + "To" +
         std::to_string(row.param.firstSeed + kSeedsPerBlock - 1) + (row.param.dt > 1.0 / 59.0 ? "At30Fps" : "");
});

}  // namespace
}  // namespace bc::test
