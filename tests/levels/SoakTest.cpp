// Every game ends: the bot plays many seeds of every shipped level, and each is won or lost
// before the cap, with the board's own state sound after every frame. A game that is never
// decided (a board that stays shut, a wave that never closes) or a board that breaks its state
// shows up here as a seed to replay with `barricade run --bot --until-end --seed S`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Runner.h"
#include "board/BoardInvariants.h"

namespace bc::test {
namespace {

constexpr int kLevels = 3;
constexpr int kSeedsPerBlock = 25;
/// Far beyond the longest game the bot plays (about 200 s of game time).
constexpr double kCap = 600.0;

struct SoakBlock {
  int level;
  int firstSeed;
  double dt;
};

class EveryGameEnds : public ::testing::TestWithParam<SoakBlock> {};

TEST_P(EveryGameEnds, WonOrLostBeforeTheCap) {
  const SoakBlock& b = GetParam();
  for (int seed = b.firstSeed; seed < b.firstSeed + kSeedsPerBlock; ++seed) {
    RunOptions o;
    o.levelsDir = std::string(BARRICADE_SOURCE_DIR) + "/levels";
    o.level = b.level;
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
    EXPECT_NE(summary->outcome, Outcome::running)
        << "undecided: barricade run --level " << b.level << " --seed " << seed << " --dt " << b.dt
        << " --bot --until-end";
    ASSERT_FALSE(board.FirstBreak().has_value())
        << "level " << b.level << ", seed " << seed << ", dt " << b.dt << ": " << *board.FirstBreak();
    EXPECT_EQ(board.StrandedClears(), 0) << "level " << b.level << ", seed " << seed << ", dt " << b.dt
                                         << ": matched pieces that no settle cycle held";
  }
}

std::vector<SoakBlock> Blocks() {
  std::vector<SoakBlock> blocks;
  for (int level = 0; level < kLevels; ++level) {
    for (int first = 1; first <= 200; first += kSeedsPerBlock) blocks.push_back({level, first, 1.0 / 60.0});
    blocks.push_back({level, 1, 1.0 / 30.0});  // long frames: scans land later in a settle cycle
  }
  return blocks;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryGameEnds, ::testing::ValuesIn(Blocks()), [](const auto& row) {
  return "Level" + std::to_string(row.param.level + 1) + "Seeds" + std::to_string(row.param.firstSeed) + "To" +
         std::to_string(row.param.firstSeed + kSeedsPerBlock - 1) + (row.param.dt > 1.0 / 59.0 ? "At30Fps" : "");
});

}  // namespace
}  // namespace bc::test
