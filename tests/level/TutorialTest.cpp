// The tutorial hand plays the state of its direction; a number that names no direction leaves
// it in its default state.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/Animator.h"

namespace bc::test {
namespace {

struct HandCase {
  const char* name;
  const char* animSate;  // as written in the level file
  const char* state;     // the hand's state after its first frame
};

class TutorialHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(TutorialHand, PlaysTheStateOfItsDirection) {
  Engine engine;
  const auto scene = LoadLevel(engine, std::string(R"({ "objects": [ { "name": "Hand", "components": [
    { "type": "Animator", "states": ["Hand_idle", "Hand_up", "Hand_down", "Hand_left", "Hand_right"] },
    { "type": "Tutorial", "animSate": )") + GetParam().animSate + R"( } ] } ] })",
                               "test.json", RegisterLevelTestClasses);
  ASSERT_NE(scene, nullptr) << "animSate " << GetParam().animSate << " is refused";
  RunFrames(engine, 2);
  EXPECT_EQ(engine.FindObject("Hand")->GetComponent<Animator>()->CurrentState(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Directions, TutorialHand,
                         ::testing::Values(HandCase{"Left", "\"left\"", "Hand_left"},
                                           HandCase{"Three", "3", "Hand_right"},
                                           HandCase{"Seven", "7", "Hand_idle"},
                                           HandCase{"MinusOne", "-1", "Hand_idle"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bc::test
