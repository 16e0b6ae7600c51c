// What a level must give the controller: refused at load, naming the object and the field.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "level/LevelFixture.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;

/// The flow level with one change made to its controller's component.
std::vector<std::string> ErrorsWithController(const std::function<void(nlohmann::json&)>& change) {
  // The level is read and changed as JSON, so a case states just its one change and the rest of
  // the level stays valid. The last argument of parse lets the file hold comments.
  std::string text;
  EXPECT_TRUE(ReadTextFile(LevelFlow::kScene, text));
  nlohmann::json level = nlohmann::json::parse(text, nullptr, true, true);
  // The change is handed the first component of the object named Controller, which the messages
  // below show as GameManager. If the scene put another component first, the cases would change
  // the wrong one.
  for (auto& object : level["objects"])
    if (object["name"] == "Controller") change(object["components"][0]);
  return RefusalErrors(level.dump());
}

// field is the key removed and also names the test; error is what follows the object's path and
// the component's name in the message.
struct MissingCase {
  const char* field;
  const char* error;
};

class ControllerReferences : public ::testing::TestWithParam<MissingCase> {
 protected:
  // The loader can build the controller only once its class is registered, so this runs before the
  // level is loaded.
  void SetUp() override { RegisterAllClasses(); }
};

TEST_P(ControllerReferences, AreRequired) {
  const auto errors = ErrorsWithController([&](nlohmann::json& c) { c.erase(GetParam().field); });
  // An assertion and not an expectation, because the next line reads errors[0].
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors[0], HasSubstr(std::string("level.json: /objects/Controller/GameManager.") + GetParam().error));
}

// An absent MaxWave_Iterations is reported as 0 and out of range, not as unset, because a number
// has a default where a reference has none.
INSTANTIATE_TEST_SUITE_P(
    Fields, ControllerReferences,
    ::testing::Values(MissingCase{"wallHealth", "wallHealth: must be set: expected a path to an object carrying a WallHealth"},
                      MissingCase{"Camera", "Camera: must be set"}, MissingCase{"waveSlider", "waveSlider: must be set"},
                      MissingCase{"healthText_TM", "healthText_TM: must be set"},
                      MissingCase{"finishLine", "finishLine: must be set"},
                      MissingCase{"finishLineTarget", "finishLineTarget: must be set"},
                      MissingCase{"Lose_UI", "Lose_UI: must be set"}, MissingCase{"Win_UI", "Win_UI: must be set"},
                      MissingCase{"tickIcons", "tickIcons: must be set: expected a list of a path to an object"},
                      MissingCase{"MaxWave_Iterations", "MaxWave_Iterations: expected an integer \u2265 1, got 0"}),
    [](const auto& p) { return std::string(p.param.field); });

TEST(ControllerChecks, IconsMustCoverEveryWave) {
  // This test has no fixture to register the classes for it.
  RegisterAllClasses();
  // The level has 3 icons of each kind. With 4 waves tickIcons alone is reported, as glowIcons is
  // measured against tickIcons and not against the waves.
  auto errors = ErrorsWithController([](nlohmann::json& c) { c["MaxWave_Iterations"] = 4; });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("GameManager.tickIcons: needs one icon per wave (4), has 3"));
  // Removing the third glow icon leaves 2 against 3 tick icons, so this time it is the glow list
  // that falls short.
  errors = ErrorsWithController([](nlohmann::json& c) { c["glowIcons"].erase(2); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("GameManager.glowIcons: needs at least as many icons as tickIcons (3), has 2"));
  // With no waves other complaints may come too, so the message is looked for anywhere in the
  // list.
  errors = ErrorsWithController([](nlohmann::json& c) { c["MaxWave_Iterations"] = 0; });
  EXPECT_THAT(errors, ::testing::Contains(HasSubstr("MaxWave_Iterations: expected an integer \u2265 1, got 0")));
}

}  // namespace
}  // namespace bc::test
