// Engines share nothing that changes: two in one process, played frame by frame in turn or on
// two threads, each give the game that one engine alone gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "GameClasses.h"
#include "tools/PointerFeed.h"
#include "tools/RunSummary.h"
#include "tools/Runner.h"
#include "platform/SceneList.h"
#include "platform/Trace.h"

namespace bc::test {
namespace {

const std::string kLevels = std::string(BARRICADE_SOURCE_DIR) + "/levels";
constexpr double kStep = 1.0 / 60.0;
// Past the opening countdown into the first wave: pieces cleared, weapons thrown, zombies hit.
constexpr int kFrames = 25 * 60;
const std::vector<std::string> kWatches = {"Board.currentSate", "WallHealth.Health", "GameManager.killCount"};

SceneList ShippedScenes() {
  SceneList list;
  std::string error;
  EXPECT_TRUE(SceneList::Read(kLevels + "/scenes.json", list, error)) << error;
  return list;
}

/// A shipped level played by the bot, one frame at a time, traced into a text.
class BotGame {
 public:
  BotGame(int level, std::uint64_t seed) : engine_(seed) {
    feed_.bot = std::make_unique<Bot>(seed);
    InstallServices(engine_);
    engine_.GetLog().SetEcho(false);
    engine_.SetSceneList(ShippedScenes());
    engine_.AddObserver(&trace_);
    engine_.AddObserver(&counter_);
    std::vector<std::string> errors;
    EXPECT_TRUE(engine_.LoadSceneNow(level, errors)) << ::testing::PrintToString(errors);
  }
  ~BotGame() {
    engine_.RemoveObserver(&trace_);
    engine_.RemoveObserver(&counter_);
  }

  void Frame() {
    feed_.BeforeFrame(engine_, kStep);
    engine_.Frame(kStep);
  }
  /// The trace so far and the summary line; the game goes on.
  std::string Record() const {
    std::ostringstream summary;
    PrintSummary(Summarize(engine_, counter_), summary);
    return text_.str() + summary.str();
  }

 private:
  struct Classes {
    Classes() { RegisterAllClasses(); }  // before the trace reads its watches
  } classes_;
  std::ostringstream text_;
  Trace trace_{text_, kWatches};
  RunCounter counter_;
  PointerFeed feed_;
  Engine engine_;
};

std::string PlayedAlone(int level, std::uint64_t seed) {
  BotGame game(level, seed);
  for (int f = 0; f < kFrames; ++f) game.Frame();
  return game.Record();
}

TEST(TwoEngines, PlayedInTurnFrameByFrameEachGiveTheGameOfOneAlone) {
  const std::string firstAlone = PlayedAlone(0, 3);
  const std::string secondAlone = PlayedAlone(0, 4);
  BotGame first(0, 3), second(0, 4);
  for (int f = 0; f < kFrames; ++f) {
    first.Frame();
    second.Frame();
  }
  ASSERT_NE(firstAlone, secondAlone) << "two seeds should give two games";
  EXPECT_EQ(first.Record(), firstAlone);
  EXPECT_EQ(second.Record(), secondAlone);
}

TEST(TwoEngines, PlayedOnTwoThreadsEachGiveTheGameOfOneAlone) {
  const std::string firstAlone = PlayedAlone(0, 5);
  const std::string secondAlone = PlayedAlone(1, 6);
  std::string first, second;
  std::thread other([&] { first = PlayedAlone(0, 5); });
  second = PlayedAlone(1, 6);
  other.join();
  EXPECT_EQ(first, firstAlone);
  EXPECT_EQ(second, secondAlone);
}

}  // namespace
}  // namespace bc::test
