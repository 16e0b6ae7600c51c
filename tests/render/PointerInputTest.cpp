// The window's pointer: mouse and fingers to the engine's pointer, and presses on UI buttons
// kept from the game.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Button.h"
#include "render/PointerTracker.h"
#include "platform/UiPressFilter.h"

namespace bc::test {
namespace {

using Mouse = PointerTracker::MouseButton;

// The window measures 540 by 960 in its own coordinates. State takes the pixel size separately, so
// the same tracker can answer for displays of different density.
class PointerTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override { pointer.SetWindowSize(Vec2(540, 960)); }
  PointerTracker pointer;
};

TEST_F(PointerTrackerTest, TurnsWindowCoordinatesIntoScreenPixelsFromTheBottomLeft) {
  pointer.MouseMoved(Vec2(100, 200));
  // Window y grows downwards and screen y upwards, so 200 from the top becomes 960 - 200 = 760. In
  // the doubled case below, x is 100 * 2 = 200 and y is 1920 - 200 * 2 = 1520.
  EXPECT_EQ(pointer.State(540, 960).position, Vec2(100, 760));
  // A high-density display: twice as many pixels as window coordinates.
  EXPECT_EQ(pointer.State(1080, 1920).position, Vec2(200, 1520));
}

TEST_F(PointerTrackerTest, TheLeftButtonIsPrimaryAndTheRightSecondary) {
  // The secondary button is pressed first, so a tracker that treated whichever button came first
  // as primary would fail here.
  pointer.MouseButtonChanged(Mouse::secondary, true, Vec2(10, 10));
  EXPECT_FALSE(pointer.State(540, 960).primary);
  EXPECT_TRUE(pointer.State(540, 960).secondary);
  pointer.MouseButtonChanged(Mouse::primary, true, Vec2(20, 10));
  pointer.MouseButtonChanged(Mouse::secondary, false, Vec2(20, 10));
  // A press of another button must leave both flags as they were: primary still held, secondary
  // already released.
  pointer.MouseButtonChanged(Mouse::other, true, Vec2(20, 10));
  const PointerState s = pointer.State(540, 960);
  EXPECT_TRUE(s.primary);
  EXPECT_FALSE(s.secondary);
  EXPECT_EQ(s.position, Vec2(20, 950));
}

TEST_F(PointerTrackerTest, TheFirstFingerPressesAndMovesTheSecondHoldsTheSecondaryButton) {
  // Finger positions are fractions of the window measured from its top left: 0.5 * 540 = 270
  // across, and 960 - 0.25 * 960 = 720 up. The ids 7 and 9 are arbitrary, since a finger's role
  // follows from the order of arrival and not from its number.
  pointer.FingerDown(7, Vec2(0.5f, 0.25f));
  EXPECT_TRUE(pointer.State(540, 960).primary);
  EXPECT_EQ(pointer.State(540, 960).position, Vec2(270, 720));
  pointer.FingerDown(9, Vec2(0.1f, 0.1f));
  pointer.FingerMoved(9, Vec2(0.2f, 0.2f));  // the second finger does not move the pointer
  EXPECT_TRUE(pointer.State(540, 960).secondary);
  EXPECT_EQ(pointer.State(540, 960).position, Vec2(270, 720));
  pointer.FingerMoved(7, Vec2(0.5f, 0.5f));
  EXPECT_EQ(pointer.State(540, 960).position, Vec2(270, 480));
  // Lifting the second finger releases the secondary button alone; the first finger goes on
  // holding the primary.
  pointer.FingerUp(9, Vec2(0.2f, 0.2f));
  EXPECT_FALSE(pointer.State(540, 960).secondary);
  // The release carries a position too, and it counts: the pointer ends at 960 - 0.75 * 960 = 240
  // although no move was sent to that place.
  pointer.FingerUp(7, Vec2(0.5f, 0.75f));
  EXPECT_FALSE(pointer.State(540, 960).primary);
  EXPECT_EQ(pointer.State(540, 960).position, Vec2(270, 240));
}

/// A behaviour a button can call, counting the calls.
class Counter : public Behaviour {
 public:
  int clicks = 0;
  void Count() { ++clicks; }
  // Publishes Count under the name that the scene's button gives as its operation, which is how a
  // click finds the method from text.
  static void Describe(ClassBuilder<Counter>& c) { c.Operation("Count", &Counter::Count); }
};

// The button covers (260, 60) … (460, 140) of the 720 × 1280 screen.
constexpr const char* kButtonScene = R"({ "objects": [
  { "name": "Tally", "components": [ { "type": "Counter" } ] },
  { "name": "Button", "components": [
      { "type": "CanvasRect", "anchorX": 0.5, "anchorY": 0, "offsetY": 100, "width": 200, "height": 80 },
      { "type": "Button", "target": "Tally", "operation": "Count" } ] }
] })";

// Loads a scene with one button and one counter, then feeds raw pointer states through the filter.
// The filter remembers a press between calls, so the order of the Feed calls within a test is part
// of what is tested.
class UiPressFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before loading because the scene refers to the component by this name.
    Registry::Get().Add<Counter>("Counter");
    scene = LoadLevel(engine, kButtonScene);
    // A fatal failure in SetUp keeps the test body from running, so the tests never use a null
    // tally because of a scene that did not load.
    ASSERT_TRUE(scene);
    RunFrames(engine, 1);
    tally = engine.FindObject("Tally")->GetComponent<Counter>();
  }
  /// What the game sees when the raw pointer is at `at` with the primary button so.
  PointerState Feed(Vec2 at, bool primary, bool secondary = false) {
    // The result is what is left for the game after the UI has taken its share. The click itself
    // shows up in tally.
    return filter.Filter(engine, PointerState{at, primary, secondary});
  }
  // Declared before the engine and therefore destroyed after it, so the description lives as long
  // as the engine does.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  UiPressFilter filter;
  Counter* tally = nullptr;
};

TEST_F(UiPressFilterTest, APressOnAButtonClicksItOnReleaseAndTheGameNeverSeesIt) {
  EXPECT_FALSE(Feed(Vec2(360, 100), true).primary);
  EXPECT_TRUE(filter.Captured());
  // The pointer moves ten pixels but stays within the button's area, so the press remains a valid
  // click. The count is still zero afterwards because holding does not click.
  EXPECT_FALSE(Feed(Vec2(370, 110), true).primary);
  EXPECT_EQ(tally->clicks, 0);
  // The click happens inside this call, on the change from pressed to released, and the same call
  // ends the capture.
  const PointerState released = Feed(Vec2(370, 110), false);
  EXPECT_FALSE(released.primary);
  EXPECT_EQ(tally->clicks, 1);
  EXPECT_FALSE(filter.Captured());
}

TEST_F(UiPressFilterTest, APressElsewhereReachesTheGameEvenWhenItIsDraggedOverAButton) {
  EXPECT_TRUE(Feed(Vec2(360, 600), true).primary);
  // Who owns a press is settled where it starts. This one began on empty screen at y = 600, so
  // passing over the button neither hides it from the game nor clicks on release.
  EXPECT_TRUE(Feed(Vec2(360, 100), true).primary);
  EXPECT_FALSE(Feed(Vec2(360, 100), false).primary);
  EXPECT_EQ(tally->clicks, 0);
}

TEST_F(UiPressFilterTest, SlidingOffTheButtonBeforeTheReleaseCancelsTheClick) {
  Feed(Vec2(360, 100), true);
  EXPECT_FALSE(Feed(Vec2(360, 600), true).primary);  // still the button's press
  // The release at y = 600 lies outside the button, whose top is at 140, so the capture ends
  // without a click.
  Feed(Vec2(360, 600), false);
  EXPECT_EQ(tally->clicks, 0);
}

TEST_F(UiPressFilterTest, TheSecondaryButtonAndThePositionAlwaysPassThrough) {
  // Even while the button holds the primary press, just the primary flag is withheld; the rest of
  // the state arrives unchanged.
  const PointerState s = Feed(Vec2(360, 100), true, true);
  EXPECT_TRUE(s.secondary);
  EXPECT_EQ(s.position, Vec2(360, 100));
}

TEST_F(UiPressFilterTest, AHiddenButtonTakesNoPress) {
  // No frame is run after hiding the button, so the filter has to notice the change at the very
  // next press.
  engine.FindObject("Button")->SetActive(false);
  EXPECT_TRUE(Feed(Vec2(360, 100), true).primary);
  Feed(Vec2(360, 100), false);
  EXPECT_EQ(tally->clicks, 0);
}

}  // namespace
}  // namespace bc::test

namespace bc::test {
namespace {

using Input = PointerTracker::Input;
using Kind = PointerTracker::Input::Kind;

// These three helpers build queue entries. The positions are arbitrary, because the expected
// shares depend on the kind of input, the button and the finger id.
Input Move(float x, float y) { return {Kind::mouseMove, Vec2(x, y)}; }
Input Button(bool down, PointerTracker::MouseButton b = PointerTracker::MouseButton::primary) {
  return {Kind::mouseButton, Vec2(10, 10), b, down};
}
// The mouse button and down arguments are just placeholders needed to reach the id, the last
// field; the kind tells whether the finger went down, moved or came up.
Input Finger(Kind kind, std::int64_t id) { return {kind, Vec2(0.5f), PointerTracker::MouseButton::other, false, id}; }

// One queue of inputs and the sizes of the pieces it should be cut into. The shares of a case add
// up to the length of its queue.
struct ShareCase {
  const char* name;
  std::vector<Input> queue;
  std::vector<std::size_t> shares;  ///< what each game frame takes, until the queue is empty
};

class OneFrameShare : public ::testing::TestWithParam<ShareCase> {};

// Every press and release reaches the game in a frame of its own, in the order they came.
TEST_P(OneFrameShare, GivesEachButtonChangeAFrameOfItsOwn) {
  PointerTracker pointer;
  pointer.SetWindowSize(Vec2(540, 960));
  std::deque<Input> queue(GetParam().queue.begin(), GetParam().queue.end());
  std::vector<std::size_t> shares;
  std::vector<bool> primary;
  // The limit of 20 ends the loop should a share ever be zero, which would leave the queue as it
  // is and spin forever. The longest case needs five frames.
  while (!queue.empty() && shares.size() < 20) {
    // The share must be applied before the next one is asked for, as the tracker's own state
    // changes with it: whether a finger counts as the first or the second depends on those already
    // down.
    const std::size_t n = pointer.OneFrameShare(queue);
    shares.push_back(n);
    for (std::size_t k = 0; k < n; ++k) {
      pointer.Apply(queue.front());
      queue.pop_front();
    }
  }
  EXPECT_EQ(shares, GetParam().shares);
}

// Consecutive moves collapse into one frame, while a press or release stands alone. In the quick
// drag the press takes 1, the two moves together 2 and the release 1. A middle button changes
// neither flag, so it is grouped with the move after it into a single share of 2. In the last case
// the lone move gets a frame because a release follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneFrameShare,
    ::testing::Values(
        ShareCase{"movesAllAtOnce", {Move(1, 1), Move(2, 2), Move(3, 3)}, {3}},
        ShareCase{"aClickIsTwoFrames", {Button(true), Button(false)}, {1, 1}},
        ShareCase{"movesBeforeAPressGoFirst", {Move(1, 1), Move(2, 2), Button(true), Button(false)}, {2, 1, 1}},
        ShareCase{"aQuickDragIsPressDragRelease", {Button(true), Move(5, 5), Move(9, 9), Button(false)}, {1, 2, 1}},
        ShareCase{"aMiddleButtonIsOnlyAMove", {Button(true, PointerTracker::MouseButton::other), Move(2, 2)}, {2}},
        ShareCase{"twoClicks", {Button(true), Button(false), Button(true), Button(false)}, {1, 1, 1, 1}},
        ShareCase{"aTap", {Finger(Kind::fingerDown, 3), Finger(Kind::fingerUp, 3)}, {1, 1}},
        ShareCase{"theSecondFingerIsTheSecondaryButton",
                  {Finger(Kind::fingerDown, 3), Finger(Kind::fingerDown, 4), Finger(Kind::fingerMove, 4),
                   Finger(Kind::fingerUp, 4), Finger(Kind::fingerUp, 3)},
                  {1, 1, 1, 1, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace bc::test
