// The UI model that the level controller and the wall write: sliders, labels, buttons and their
// place on the canvas.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "platform/Button.h"
#include "platform/CanvasRect.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;

// ---- Slider ------------------------------------------------------------------------------

class SliderFixture : public ::testing::Test {
 protected:
  // Sets the limits before the value, because SetValue clamps to whatever limits stand at that
  // moment. Callers pass min no greater than max, so setting the minimum second does not push the
  // maximum along. Each call makes a new object, which the engine owns, so the reference is good
  // while the engine keeps it.
  Slider& MakeSlider(float min, float max, float value) {
    auto* s = engine.CreateObject("Bar")->AddComponent<Slider>();
    s->SetMaxValue(max);
    s->SetMinValue(min);
    s->SetValue(value);
    return *s;
  }
  Engine engine;
};

// A value to set on a slider from 0 to 100 that stands at 50, and what it must then hold.
struct ClampCase {
  float value;
  float expected;
};

class SliderClamp : public SliderFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SliderClamp, KeepsTheValueWithinItsLimits) {
  Slider& s = MakeSlider(0.0f, 100.0f, 50.0f);
  s.SetValue(GetParam().value);
  EXPECT_EQ(s.Value(), GetParam().expected);
}

// The limits themselves are allowed, and infinity is clamped like any other number. NaN has no
// nearest limit, so it is ignored and the slider keeps its 50.
INSTANTIATE_TEST_SUITE_P(Slider, SliderClamp,
                         ::testing::Values(ClampCase{57.5f, 57.5f}, ClampCase{100.0f, 100.0f}, ClampCase{0.0f, 0.0f},
                                           ClampCase{-0.01f, 0.0f},  // a wall beaten just below 0
                                           ClampCase{250.0f, 100.0f},
                                           ClampCase{std::numeric_limits<float>::quiet_NaN(), 50.0f},
                                           ClampCase{-std::numeric_limits<float>::infinity(), 0.0f}));

TEST_F(SliderFixture, LoweringTheMaximumClampsTheValue) {
  Slider& s = MakeSlider(0.0f, 100.0f, 80.0f);
  s.SetMaxValue(20.0f);
  EXPECT_EQ(s.MaxValue(), 20.0f);
  EXPECT_EQ(s.Value(), 20.0f);
  s.SetMaxValue(200.0f);  // raising it again does not bring the old value back
  EXPECT_EQ(s.Value(), 20.0f);
}

TEST_F(SliderFixture, AMaximumOfZeroMakesAnEmptyRange) {
  // A level of a single wave sets the wave slider's maximum to 0.
  Slider& s = MakeSlider(0.0f, 1.0f, 0.5f);
  s.SetMaxValue(0.0f);
  s.SetValue(3.0f);
  EXPECT_EQ(s.Value(), 0.0f);
  // With both limits at 0 the plain formula would divide 0 by 0. A NaN would fail this check,
  // since it equals nothing, so the empty range must give a real 0.
  EXPECT_EQ(s.NormalizedValue(), 0.0f);
}

TEST_F(SliderFixture, ALimitCrossingTheOtherDragsItAlong) {
  Slider& s = MakeSlider(10.0f, 20.0f, 15.0f);
  // The new maximum of 5 lies below the minimum of 10, so the minimum drops to 5 and the value has
  // only 5 left. Below, a minimum of 30 pushes the maximum and the value up in the same way.
  s.SetMaxValue(5.0f);
  EXPECT_EQ(s.MinValue(), 5.0f);
  EXPECT_EQ(s.Value(), 5.0f);
  s.SetMinValue(30.0f);
  EXPECT_EQ(s.MaxValue(), 30.0f);
  EXPECT_EQ(s.Value(), 30.0f);
}

TEST_F(SliderFixture, NormalizedValueIsTheFillOfTheBar) {
  EXPECT_FLOAT_EQ(MakeSlider(0.0f, 100.0f, 25.0f).NormalizedValue(), 0.25f);
  // The fill is measured from the minimum, not from zero: (5 + 10) / 20 = 0.75.
  EXPECT_FLOAT_EQ(MakeSlider(-10.0f, 10.0f, 5.0f).NormalizedValue(), 0.75f);
}

TEST(SliderLoad, ADesignerValueOutsideTheLimitsIsClampedWhenTheSliderIsMade) {
  Engine engine;
  auto scene = LoadLevel(engine, R"({ "objects": [ { "name": "Bar", "components": [
    { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 12 } ] } ] })");
  ASSERT_NE(scene, nullptr);
  // No frame has run, so the clamp from 12 to 10 must already have happened while the level was
  // loading.
  EXPECT_EQ(engine.FindObject("Bar")->GetComponent<Slider>()->Value(), 10.0f);
}

TEST(SliderLoad, LimitsTheWrongWayRoundAreALoadError) {
  // Setters let one limit drag the other, but a level file with crossed limits is refused rather
  // than adjusted.
  const auto errors = RefusalErrors(R"({ "objects": [ { "name": "Bar", "components": [
    { "type": "Slider", "minValue": 5, "maxValue": 1 } ] } ] })", "ui.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ui.json: /objects/Bar/Slider.maxValue: must not be below minValue");
}

// ---- Text label ------------------------------------------------------------------------

TEST(TextLabelLoad, TakesItsTextSizeAndColourFromTheLevel) {
  Engine engine;
  auto scene = LoadLevel(engine, R"({ "objects": [ { "name": "Wave", "components": [
    { "type": "TextLabel", "text": "0/3", "fontSize": 48, "color": [1, 0.5, 0] } ] } ] })");
  ASSERT_NE(scene, nullptr);
  const auto* label = engine.FindObject("Wave")->GetComponent<TextLabel>();
  EXPECT_EQ(label->text, "0/3");
  EXPECT_EQ(label->fontSize, 48.0f);
  // The components 1, 0.5 and 0 have exact float values, so an exact comparison works here.
  EXPECT_EQ(label->color, Vec3(1.0f, 0.5f, 0.0f));
}

// ---- Button ----------------------------------------------------------------------------

/// A behaviour with named operations, as the level controller has.
class Doorbell : public Behaviour {
 public:
  // Two counters, so a test can tell not just that something was called but which operation it
  // was.
  int rings = 0;
  int knocks = 0;
  void Ring() { ++rings; }
  void Knock() { ++knocks; }
  // A button finds its operation by these names, which must match the "operation" text in the
  // level.
  static void Describe(ClassBuilder<Doorbell>& c) {
    c.Operation("Ring", &Doorbell::Ring);
    c.Operation("Knock", &Doorbell::Knock);
  }
};

// House has a Shape before its Doorbell, so the lookup has to go past a component that lacks the
// operation. The two buttons overlap on purpose: KnockButton is smaller, made later and shifted up
// by 20, which the hit test below relies on.
constexpr const char* kDoor = R"({ "objects": [
  { "name": "House", "components": [ { "type": "Shape" }, { "type": "Doorbell" } ] },
  { "name": "Canvas", "components": [ { "type": "CanvasRect", "width": 720, "height": 1280 } ], "children": [
    { "name": "RingButton", "components": [
      { "type": "CanvasRect", "anchorX": 0.5, "anchorY": 0.25, "width": 200, "height": 80 },
      { "type": "Button", "target": "House", "operation": "Ring" } ] },
    { "name": "KnockButton", "components": [
      { "type": "CanvasRect", "anchorX": 0.5, "anchorY": 0.25, "offsetY": 20, "width": 100, "height": 40 },
      { "type": "Button", "target": "House", "operation": "Knock" } ] }
  ] }
] })";

class ButtonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level names Doorbell as a component type, so the class has to be registered before
    // loading.
    Registry::Get().Add<Doorbell>("Doorbell");
    scene = LoadLevel(engine, kDoor);
    // A fatal failure in SetUp skips the test body, so no test runs with the null pointers below.
    ASSERT_TRUE(scene);
    RunFrames(engine, 1);
    bell = engine.FindObject("House")->GetComponent<Doorbell>();
    ring = engine.FindObject("Canvas/RingButton")->GetComponent<Button>();
  }
  // Declared before the engine so that it is destroyed after it, and the description outlives the
  // objects made from it.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  Doorbell* bell = nullptr;
  Button* ring = nullptr;
};

TEST_F(ButtonFixture, AClickCallsTheNamedOperationOnTheTarget) {
  EXPECT_TRUE(ring->Click());
  EXPECT_TRUE(ring->Click());
  // Two clicks give two rings: a button is not used up by being pressed.
  EXPECT_EQ(bell->rings, 2);
  EXPECT_EQ(bell->knocks, 0);
}

TEST_F(ButtonFixture, AButtonThatCannotBePressedCallsNothing) {
  // Each entry switches one obstacle on or off. The last hides the button's parent rather than the
  // button, so the active state of the objects above it has to count too.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> blockers = {
      {"disabled", [&](bool on) { ring->SetEnabled(!on); }},
      {"not interactable", [&](bool on) { ring->interactable = !on; }},
      {"on a hidden screen", [&](bool on) { engine.FindObject("Canvas")->SetActive(!on); }},
  };
  for (const auto& [what, block] : blockers) {
    block(true);
    EXPECT_FALSE(ring->Click()) << what;
    // Each obstacle is lifted before the next is tried, so every refusal has a single cause. The
    // successful click at the end shows that none of them left a lasting effect.
    block(false);
  }
  EXPECT_EQ(bell->rings, 0);
  EXPECT_TRUE(ring->Click());
}

TEST_F(ButtonFixture, ARemovedTargetMakesAClickFailWithOneWarning) {
  engine.Destroy(engine.FindObject("House"));
  // Runs a frame so that the removal has been carried out before the clicks.
  RunFrames(engine, 1);
  EXPECT_FALSE(ring->Click());
  EXPECT_FALSE(ring->Click());
  // Both clicks fail, but the log holds one line, so repeated presses do not flood it.
  ASSERT_EQ(engine.GetLog().Lines().size(), 1u);
  EXPECT_THAT(engine.GetLog().Lines()[0], HasSubstr("Button on /Canvas/RingButton: its target"));
}

TEST_F(ButtonFixture, ATargetWithoutTheOperationIsWarnedAbout) {
  // Canvas exists but carries only a rectangle, so the target is found and the operation "Ring" is
  // not.
  ring->target = engine.FindObject("Canvas");
  EXPECT_FALSE(ring->Click());
  ASSERT_EQ(engine.GetLog().Lines().size(), 1u);
  EXPECT_THAT(engine.GetLog().Lines()[0], HasSubstr("nothing on /Canvas has an operation \"Ring\""));
}

TEST_F(ButtonFixture, FindAtPicksTheButtonUnderThePointTopmostFirst) {
  // RingButton: centre (360, 320), 200 x 80. KnockButton, made later: centre (360, 340), 100 x 40.
  EXPECT_EQ(Button::FindAt(engine, Vec2(360, 345)), engine.FindObject("Canvas/KnockButton")->GetComponent<Button>());
  // At x = 270 the point is left of KnockButton, so only RingButton is hit. The next point, at y =
  // 400, is above both.
  EXPECT_EQ(Button::FindAt(engine, Vec2(270, 290)), ring);
  EXPECT_EQ(Button::FindAt(engine, Vec2(360, 400)), nullptr);
  ring->interactable = false;
  // A button that is not interactable is passed over, and with nothing else under the point the
  // result is null.
  EXPECT_EQ(Button::FindAt(engine, Vec2(270, 290)), nullptr);
}

// The JSON fields put into a Button component, and the one full error message they must lead to.
struct BadButton {
  const char* fields;
  const char* error;
};

class BadButtonLoad : public ::testing::TestWithParam<BadButton> {};

TEST_P(BadButtonLoad, IsRefusedWithAClearError) {
  // With Doorbell registered, "Ring" is a known operation, so the case with the misspelt target
  // reports that mistake alone.
  Registry::Get().Add<Doorbell>("Doorbell");
  const std::string text = std::string(R"({ "objects": [ { "name": "House", "components": [ { "type": "Doorbell" } ] },
    { "name": "Next", "components": [ { "type": "Button", )") + GetParam().fields + " } ] } ] }";
  const auto errors = RefusalErrors(text, "end.json");
  // The count is checked first, because the next line reads element 0. On failure the message
  // prints all errors.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Button, BadButtonLoad,
    ::testing::Values(
        BadButton{R"("target": "House", "operation": "Rnig")",
                  R"(end.json: /objects/Next/Button.operation: no component class has an operation named "Rnig")"},
        BadButton{R"("target": "House")",
                  "end.json: /objects/Next/Button.operation: a button needs the name of the operation it calls"},
        BadButton{R"("target": "Hose", "operation": "Ring")",
                  R"(end.json: /objects/Next/Button.target: no object at path "Hose" (did you mean "House"?) (paths start at a root object's name))"}));

// ---- Canvas rectangle --------------------------------------------------------------------

TEST(CanvasRectLayout, PlacesRectanglesWithinTheirParentOrTheScreen) {
  Engine engine;
  SceneObject* panel = engine.CreateObject("Panel");
  auto* p = panel->AddComponent<CanvasRect>();
  p->anchorX = 0.0f;  // left edge, top of the screen, pulled in by its offset
  p->anchorY = 1.0f;
  p->offsetX = 100.0f;
  p->offsetY = -50.0f;
  p->width = 200.0f;
  p->height = 100.0f;
  const ScreenRect outer = p->Rect();
  // Anchor and offset place the centre: (0 + 100, 1280 - 50) = (100, 1230). Taking off half of 200
  // x 100 gives the corner (0, 1180).
  EXPECT_EQ(outer.min, Vec2(0.0f, 1180.0f));
  EXPECT_EQ(outer.size, Vec2(200.0f, 100.0f));

  SceneObject* plain = engine.CreateObject("Plain", panel);  // no rectangle of its own
  auto* c = engine.CreateObject("Icon", plain)->AddComponent<CanvasRect>();
  c->anchorX = 1.0f;
  c->anchorY = 0.0f;
  c->width = 20.0f;
  c->height = 10.0f;
  // Plain has no rectangle, so the icon is laid out within Panel, the next one up. Its anchor (1,
  // 0) is Panel's corner at x = 200, y = 1180, and with no offset that is the icon's centre.
  EXPECT_EQ(c->Rect().Center(), Vec2(200.0f, 1180.0f));
  // Half of 20 x 10 added to the centre gives exactly (210, 1185), so the edge counts as inside,
  // and one unit further right does not.
  EXPECT_TRUE(c->Rect().Contains(Vec2(210.0f, 1185.0f)));
  EXPECT_FALSE(c->Rect().Contains(Vec2(211.0f, 1185.0f)));
}

}  // namespace
}  // namespace bc::test
