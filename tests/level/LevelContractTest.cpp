// The level controller's contracts: a broken one stops the program and says what went wrong.
// Built only where the contracts are checked (debug and sanitizer builds), as the engine's are.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace bc::test {
namespace {

struct WaveReport {
  const char* name;
  void (GameManager::*report)(std::int32_t);
  std::int32_t pastTheLast;  ///< added to the level's number of waves
  const char* says;
};

class WavesPastTheLast : public LevelFlow, public ::testing::WithParamInterface<WaveReport> {
 protected:
  void SetUp() override {
    LevelFlow::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_P(WavesPastTheLast, StopTheGameAndSayWhichWave) {
  GameManager& controller = Controller();
  const std::int32_t wave = controller.MaxWave_Iterations + GetParam().pastTheLast;
  EXPECT_DEATH((controller.*GetParam().report)(wave),
               std::string("contract broken: .*a spawner ") + GetParam().says + " wave " + std::to_string(wave) +
                   " of a level of " + std::to_string(controller.MaxWave_Iterations) + " waves");
}

INSTANTIATE_TEST_SUITE_P(Each, WavesPastTheLast,
                         ::testing::Values(WaveReport{"StartingOneTooMany", &GameManager::WaveStarting, 1, "began"},
                                           WaveReport{"OutOneTooMany", &GameManager::WaveOut, 1, "sent out"},
                                           WaveReport{"StartingBeforeTheFirst", &GameManager::WaveStarting,
                                                      -1000, "began"}),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace bc::test
