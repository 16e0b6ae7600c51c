// Which UI elements a frame draws, where, and in which order.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Button.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"
#include "render/UiLayout.h"

namespace bc::test {
namespace {

// Holds the ways an element can drop out: Panel has a rectangle but nothing to show, Hidden is
// inactive, and Unplaced has a label but no CanvasRect. Health and Title are what remains.
constexpr const char* kCanvas = R"({ "objects": [
  { "name": "Panel", "components": [ { "type": "CanvasRect", "anchorX": 0, "anchorY": 0, "offsetX": 100, "offsetY": 100, "width": 200, "height": 200 } ],
    "children": [
      { "name": "Health", "components": [ { "type": "CanvasRect", "anchorX": 1, "anchorY": 1, "width": 50, "height": 10 },
                                          { "type": "Slider", "value": 0.5 }, { "type": "TextLabel", "text": "50" } ] },
      { "name": "Hidden", "active": false, "components": [ { "type": "CanvasRect" }, { "type": "TextLabel", "text": "no" } ] } ] },
  { "name": "Unplaced", "components": [ { "type": "TextLabel", "text": "nowhere" } ] },
  { "name": "Title", "components": [ { "type": "CanvasRect" }, { "type": "TextLabel", "text": "Wave 1/3" } ] }
] })";

// Loads the canvas afresh for each test, so one that switches elements off does not affect the
// next.
class UiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = LoadLevel(engine, kCanvas);
    // A fatal failure here keeps the test body from running on an empty scene.
    ASSERT_TRUE(scene);
  }
  // Declared before the engine, so it is destroyed after it.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
};

TEST_F(UiLayoutTest, ShowsPlacedElementsOfActiveObjectsInTheOrderTheyWereMade) {
  const auto elements = UiLayout::Collect(engine);
  ASSERT_EQ(elements.size(), 2u);  // the panel shows nothing itself; hidden and unplaced ones are left out
  EXPECT_EQ(elements[0].label->text, "50");
  EXPECT_NE(elements[0].slider, nullptr);
  EXPECT_EQ(elements[0].button, nullptr);
  EXPECT_EQ(elements[1].label->text, "Wave 1/3");
}

TEST_F(UiLayoutTest, PlacesAnElementWithinItsParentRectangle) {
  // Health is 50 by 10 and centred on (200, 200), so its low corner is (200 - 25, 200 - 5) = (175,
  // 195).
  const auto elements = UiLayout::Collect(engine);
  ASSERT_FALSE(elements.empty());
  // The panel spans (0, 0) … (200, 200); Health is centred on its top right corner.
  EXPECT_EQ(elements[0].rect.min, Vec2(175, 195));
  EXPECT_EQ(elements[0].rect.size, Vec2(50, 10));
}

TEST_F(UiLayoutTest, ADisabledLabelIsNotShownButItsSliderIs) {
  engine.FindObject("Panel/Health")->GetComponent<TextLabel>()->SetEnabled(false);
  // With Title gone too, the one element left must be Health, kept by its slider alone.
  engine.FindObject("Title")->SetActive(false);
  const auto elements = UiLayout::Collect(engine);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].label, nullptr);
  EXPECT_NE(elements[0].slider, nullptr);
}

}  // namespace
}  // namespace bc::test
