// The wall's displays: both labels and the bar, through real frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "HordeScene.h"
#include "horde/WallHealth.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc::test {
namespace {

// Loads a wall with two labels and a bar, runs frames and checks that the displays follow its
// health. The first frame sets the health to 100, and later frames show whatever value the test
// has written since. The displays begin with "?" and a maximum of 1, so one that was never updated
// is noticed. The number formats are also checked directly, without a scene, and a last kind of
// level, a wall with no displays named, must be refused.
constexpr const char* kWallLevel = R"({
  "objects": [
    { "name": "Wall", "tag": "wall", "components": [ { "type": "WallHealth", "Health": 42.5,
        "healthDecreaseSpeed": 3, "healthText": "Canvas/Decimal", "healthText_TM": "Canvas/Whole",
        "wallHealthSlider": "Canvas/Bar" } ] },
    { "name": "Canvas", "children": [
      { "name": "Decimal", "components": [ { "type": "TextLabel", "text": "?" } ] },
      { "name": "Whole", "components": [ { "type": "TextLabel", "text": "?" } ] },
      { "name": "Bar", "components": [ { "type": "Slider", "maxValue": 1, "value": 0.5 } ] } ] }
  ]
})";

class WallDisplays : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = LoadLevel(engine, kWallLevel, "test.json", RegisterHordeTestClasses);
    ASSERT_NE(scene, nullptr);
    wall = engine.FindOne<WallHealth>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use `wall` without
    // checking it.
    ASSERT_NE(wall, nullptr);
  }
  // Refers to the label's own text, so it must not be kept beyond the label's life. Looking it up
  // again at each call gives the current text.
  const std::string& Decimal() const { return engine.FindObject("Canvas/Decimal")->GetComponent<TextLabel>()->text; }
  const std::string& Whole() const { return engine.FindObject("Canvas/Whole")->GetComponent<TextLabel>()->text; }
  const Slider& Bar() const { return *engine.FindObject("Canvas/Bar")->GetComponent<Slider>(); }

  // Declared before the engine and so destroyed after it: the description outlives the objects
  // loaded from it.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  WallHealth* wall = nullptr;
};

TEST_F(WallDisplays, StartAtAHundredWhateverTheLevelHeld) {
  EXPECT_EQ(wall->Health, 42.5f);  // the level's value stands until the first frame
  engine.Frame(kFrame60);
  EXPECT_EQ(wall->Health, 100.0f);
  // The start resets the health alone; the level's speed of 3 stays.
  EXPECT_EQ(wall->healthDecreaseSpeed, 3.0f);
  EXPECT_EQ(Decimal(), "100");
  EXPECT_EQ(Whole(), "100");
  // The level gave the bar a maximum of 1, so the wall sets the range itself. Otherwise a health
  // of 100 could not be shown.
  EXPECT_EQ(Bar().MaxValue(), 100.0f);
  EXPECT_EQ(Bar().Value(), 100.0f);
}

struct DisplayCase {
  const char* name;
  float health;
  const char* decimal;
  const char* whole;
  float bar;  ///< health held within the bar's 0-100
};

class WallDisplaysFollow : public WallDisplays, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(WallDisplaysFollow, HealthInTheNextFrame) {
  const DisplayCase& c = GetParam();
  // This frame has to come before the health is written, because the first frame would put it back
  // to 100.
  engine.Frame(kFrame60);
  wall->Health = c.health;
  engine.Frame(kFrame60);
  EXPECT_EQ(Decimal(), c.decimal);
  EXPECT_EQ(Whole(), c.whole);
  // The bar is held to its range while the decimal label is not: at -0.0166667 the label shows the
  // negative number and the bar 0.
  EXPECT_EQ(Bar().Value(), c.bar);
  EXPECT_EQ(Bar().MinValue(), 0.0f);
  EXPECT_EQ(Bar().MaxValue(), 100.0f);
}

// Slightly below zero the whole number shows 0 and the decimal the small negative value.
INSTANTIATE_TEST_SUITE_P(Values, WallDisplaysFollow,
                         ::testing::Values(DisplayCase{"Between", 57.5f, "57.5", "57", 57.5f},
                                           DisplayCase{"SlightlyBelowZero", -0.0166667f, "-0.0166667", "0", 0.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WallDisplaysUnset, AWallWithoutItsDisplaysIsRefusedAtLoad) {
  const auto errors = RefusalErrors(R"({ "objects": [ { "name": "Wall", "components": [ { "type": "WallHealth" } ] } ] })",
                                    "level.json", RegisterHordeTestClasses);
  // One error for each display, in this order; the missing first label must not hide the other
  // two.
  EXPECT_THAT(errors, ::testing::ElementsAre(
                          "level.json: /objects/Wall/WallHealth.healthText: must be set: expected a path to an object carrying a TextLabel",
                          "level.json: /objects/Wall/WallHealth.healthText_TM: must be set: expected a path to an object carrying a TextLabel",
                          "level.json: /objects/Wall/WallHealth.wallHealthSlider: must be set: expected a path to an object carrying a Slider"));
}

struct TextCase {
  const char* name;
  float value;
  const char* decimal;
  const char* whole;
};

class WallTextForms : public ::testing::TestWithParam<TextCase> {};

// Calls the two static functions with no wall or engine, so values can be tried that play would
// hardly reach.
TEST_P(WallTextForms, DecimalAndWholeNumber) {
  const TextCase c = GetParam();
  EXPECT_EQ(WallHealth::DecimalText(c.value), c.decimal);
  EXPECT_EQ(WallHealth::WholeNumberText(c.value), c.whole);
}

// Whole numbers are cut toward zero, not rounded: 99.7 gives 99 and -1.5 gives -1. Values outside
// the int range stop at its ends, so 3e9 gives 2147483647, and NaN gives 0; a plain cast of these
// would be undefined in C++. Decimals keep at most seven significant digits, which turns a third
// into 0.3333333 and hides the float error in 100 - 0.06, shown as 99.94. NaN and Infinity have
// these exact spellings, unlike the "nan" and "inf" of printf.
INSTANTIATE_TEST_SUITE_P(
    Values, WallTextForms,
    ::testing::Values(TextCase{"Hundred", 100.0f, "100", "100"}, TextCase{"Half", 99.5f, "99.5", "99"},
                      TextCase{"AlmostWhole", 99.7f, "99.7", "99"}, TextCase{"Small", 0.4f, "0.4", "0"},
                      TextCase{"SmallNegative", -0.3f, "-0.3", "0"}, TextCase{"Zero", 0.0f, "0", "0"},
                      TextCase{"SevenDigits", 1.0f / 3.0f, "0.3333333", "0"},
                      TextCase{"AfterStepsOfDamage", 100.0f - 0.02f * 3.0f, "99.94", "99"},
                      TextCase{"BelowMinusOne", -1.5f, "-1.5", "-1"},
                      TextCase{"Huge", 3.0e9f, "3e+09", "2147483647"},
                      TextCase{"HugeNegative", -3.0e9f, "-3e+09", "-2147483648"},
                      TextCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), "NaN", "0"},
                      TextCase{"Infinite", std::numeric_limits<float>::infinity(), "Infinity", "2147483647"}),
    [](const ::testing::TestParamInfo<TextCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace bc::test
