// Scripted pointer input: files of timed events, played frame by frame into the engine, and
// swipes on board cells turned into screen points through the main camera.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "tools/Runner.h"
#include "platform/Camera.h"
#include "platform/ScriptedInput.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Parses against the engine's default screen size. Any parse error fails the calling test with its
// text, and an empty script is returned so that the test can run on to its other checks.
InputScript ParseScript(const std::string& text) {
  std::vector<std::string> errors;
  auto script = InputScript::Parse(text, "input.txt", Engine::kDefaultScreenWidth, Engine::kDefaultScreenHeight, errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return script ? *script : InputScript{};
}

/// What a behaviour under the pointer hears, frame by frame ("3 press" and so on).
class PointerRecorder : public Behaviour {
 public:
  std::vector<std::string> heard;
  void OnPointerPress() override { Hear("press"); }
  void OnPointerDrag() override { Hear("drag"); }
  void OnPointerRelease() override { Hear("release"); }
  // Frames count from 1 here, so "3 press" belongs to seen[2] in the tests that keep one pointer
  // state per frame.
  void Hear(const char* what) { heard.push_back(std::to_string(GetEngine().FrameCount()) + " " + what); }
};

/// The board seen by a camera as in the game: above and behind it, pitched down.
class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* cam = engine.CreateObject("Main Camera");
    // The tag marks it as the main camera, the one swipes are turned into screen points through.
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition(Vec3(3.0f, 12.0f, -6.0f));
    cam->GetTransform().SetRotation(EulerDegrees(55.0f, 0.0f, 0.0f));
    camera = cam->AddComponent<Camera>();
    recorder = engine.CreateObject("Piece")->AddComponent<PointerRecorder>();
    // Answers with the piece for any screen point, so the recorder hears the pointer wherever a
    // script puts it.
    engine.SetPicker([this](Vec2) { return recorder->Object(); });
  }

  /// Plays the script for `frames` frames; the pointer state the engine saw in each.
  std::vector<PointerState> Play(ScriptedInput& input, int frames) {
    std::vector<PointerState> seen;
    for (int f = 0; f < frames; ++f) {
      // The script moves the pointer first and the frame then acts on it; the other way round
      // every event would be heard a frame late.
      input.BeforeFrame(engine, kFrame60);
      engine.Frame(kFrame60);
      seen.push_back(engine.Pointer());
    }
    return seen;
  }

  Engine engine;
  // Both pointers refer to components on the engine's own objects, so nothing is freed here.
  Camera* camera = nullptr;
  PointerRecorder* recorder = nullptr;
};

class HoverCount : public Behaviour {
 public:
  int hovers = 0;
  void OnPointerHover() override { ++hovers; }
};

/// Each pick syncs the physics scene, so the engine asks only while the pointer is in use; a
/// pointer at rest still hovers what lies under it.
TEST_F(InputFixture, ThePickerIsAskedOnlyWhileThePointerMovesOrAButtonIsDown) {
  // One frame's pointer state, and whether the engine should ask the picker in that frame.
  struct Step {
    PointerState pointer;
    bool picks;
  };
  const Vec2 here(5.0f, 5.0f);
  const Step steps[] = {
      {{Vec2(0.0f), false, false}, true},   // nothing picked yet
      {{Vec2(0.0f), false, false}, false},  // at rest
      {{here, false, false}, true},         // moved
      {{here, false, false}, false},
      {{here, true, false}, true},  // pressed
      {{here, true, false}, true},  // held still
      {{here, false, false}, true},  // released
      {{here, false, false}, false},
      {{here, false, true}, true},   // secondary down
      {{here, false, true}, true},   // secondary held
      {{here, false, false}, true},  // secondary up
      {{here, false, false}, false},
  };
  int picks = 0;
  // Replaces the fixture's picker with one that counts; it still answers with the piece, so the
  // recorder goes on hearing events.
  engine.SetPicker([&](Vec2) {
    ++picks;
    return recorder->Object();
  });
  auto* hover = recorder->Object()->AddComponent<HoverCount>();
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    // Compares the count around each single frame, so a wrong step is named instead of being lost
    // in a total.
    const int before = picks;
    engine.SetPointer(steps[k].pointer);
    engine.Frame(kFrame60);
    EXPECT_EQ(picks - before, steps[k].picks ? 1 : 0) << "step " << k;
  }
  // Hovering happens in all 12 steps although only 8 of them pick, so in the other four the engine
  // must reuse the last object picked.
  EXPECT_EQ(hover->hovers, static_cast<int>(std::size(steps))) << "the piece under a resting pointer is hovered too";
  // Step k runs as frame k + 1, so the press at index 4 is heard as "5 press". Holding still
  // counts as a drag, and the secondary button in the later steps sends the recorder nothing.
  EXPECT_THAT(recorder->heard, ElementsAre("5 press", "6 drag", "7 release"));
}

TEST_F(InputFixture, EventsReachThePointerInTheFirstFrameAtOrAfterTheirTime) {
  ScriptedInput input(ParseScript(
      "# a press, a drag and a release on the screen\n"
      "0.05 press 100 200\n"
      "0.06 move 110 230   # a comment after an event\n"
      "\n"
      "0.1  release\n"));
  const auto seen = Play(input, 8);
  // Frame times: 1/60, 2/60, ...; 0.05 is frame 3, 0.06 frame 4, 0.1 frame 6.
  std::vector<bool> held;
  for (const PointerState& s : seen) held.push_back(s.primary);
  // Entry k is frame k + 1: pressed in frame 3, held through 4 and 5, released in 6. The last two
  // frames show that nothing follows.
  EXPECT_THAT(held, ElementsAre(false, false, true, true, true, false, false, false));
  EXPECT_EQ(seen[2].position, Vec2(100.0f, 200.0f));
  EXPECT_EQ(seen[3].position, Vec2(110.0f, 230.0f));
  EXPECT_EQ(seen[5].position, Vec2(110.0f, 230.0f));  // a release without a point stays put
  EXPECT_THAT(recorder->heard, ElementsAre("3 press", "4 drag", "5 drag", "6 release"));
  EXPECT_TRUE(input.Finished());
}

// All three events are due at once. Merged into one frame, the press and release would cancel out
// and the piece would hear neither.
TEST_F(InputFixture, EventsDueTogetherTakeOneFrameEach) {
  ScriptedInput input(ParseScript("0 press 10 10\n0 release 20 20\n0 press 30 30 secondary\n"));
  const auto seen = Play(input, 4);
  EXPECT_TRUE(seen[0].primary);
  EXPECT_FALSE(seen[1].primary);
  EXPECT_EQ(seen[1].position, Vec2(20.0f, 20.0f));
  EXPECT_TRUE(seen[2].secondary);
  EXPECT_FALSE(seen[2].primary);
  // The secondary press in frame 3 reaches the pointer state but not the recorder.
  EXPECT_THAT(recorder->heard, ElementsAre("1 press", "2 release"));
}

TEST_F(InputFixture, ATapIsAPressAndAReleaseInTheNextFrame) {
  // The event after a tap waits for the tap's release: it still gets a frame of its own.
  ScriptedInput input(ParseScript("0 tap 40 50\n0 tap 60 70 secondary\n0 press 80 90\n"));
  // Five frames are just enough: the first tap takes 1 and 2, the secondary tap 3 and 4, and the
  // last press 5.
  const auto seen = Play(input, 5);
  EXPECT_TRUE(seen[0].primary);
  EXPECT_EQ(seen[0].position, Vec2(40.0f, 50.0f));
  EXPECT_FALSE(seen[1].primary);
  EXPECT_EQ(seen[1].position, Vec2(40.0f, 50.0f));  // released where it pressed
  EXPECT_TRUE(seen[2].secondary);
  EXPECT_FALSE(seen[3].secondary);
  EXPECT_TRUE(seen[4].primary);
  EXPECT_EQ(seen[4].position, Vec2(80.0f, 90.0f));
  EXPECT_THAT(recorder->heard, ElementsAre("1 press", "2 release", "5 press"));
  EXPECT_TRUE(input.Finished());
}

// After one frame the script has no events left to start, but the button is still down. A caller
// that stopped on Finished too early would leave it held.
TEST_F(InputFixture, ATapStillBeingReleasedIsNotFinished) {
  ScriptedInput input(ParseScript("0 tap 1 1\n"));
  Play(input, 1);
  EXPECT_FALSE(input.Finished());
  Play(input, 1);
  EXPECT_TRUE(input.Finished());
}

// The whole gesture takes six frames: the press in 1, drags in 2 to 5, the release in 6. Two more
// are played to show that nothing comes after.
TEST_F(InputFixture, ASwipeIsAPressSeveralDragsAndARelease) {
  ScriptedInput input(ParseScript("0 swipe 2 3 up\n"));
  const auto seen = Play(input, 8);
  EXPECT_THAT(recorder->heard,
              ElementsAre("1 press", "2 drag", "3 drag", "4 drag", "5 drag", "6 release"));
  // The press stands on the cell: back through the camera at its depth it is the cell's point.
  const Vec3 cell(2.0f, 0.0f, 3.0f);
  // The z of a screen point is the distance from the camera. The 2D pointer position lacks it, so
  // it is taken from the cell to make the way back to the world unique.
  const float depth = camera->WorldToScreenPoint(cell).z;
  const Vec3 pressed = camera->ScreenToWorldPoint(Vec3(seen[0].position, depth));
  EXPECT_NEAR(glm::distance(pressed, cell), 0.0f, 1e-3f);
  EXPECT_TRUE(input.Finished());
}

struct SwipeCase {
  const char* line;
  // Column and row become x and z, with y at 0: "5 6" is the point (5, 0, 6).
  Vec3 cell;
  Vec3 direction;  ///< world direction on the board
};

class SwipeDirections : public InputFixture, public ::testing::WithParamInterface<SwipeCase> {};

// Measures the drag on the plane one unit in front of the camera, where it is far shorter than on
// the board. A swipe long enough on the board could still be too short here.
TEST_P(SwipeDirections, DragFarEnoughAtDepthOneAndTheRightWay) {
  const SwipeCase& c = GetParam();
  ScriptedInput input(ParseScript(c.line));
  // Six frames cover one whole swipe; index 0 is the press and index 4 the last drag before the
  // release.
  const auto seen = Play(input, 6);
  const Vec3 first = camera->ScreenToWorldPoint(Vec3(seen[0].position, 1.0f));
  const Vec3 last = camera->ScreenToWorldPoint(Vec3(seen[4].position, 1.0f));  // the last drag
  const float dx = last.x - first.x, dz = last.z - first.z;
  // Far enough to count as a swipe (more than 0.08 along x or z), along the wanted axis.
  EXPECT_GT(std::max(std::fabs(dx), std::fabs(dz)), 0.08f) << c.line;
  // The dot product with the wanted direction is positive only when the drag goes the right way:
  // for "down", (0, 0, -1), dz has to be negative.
  EXPECT_GT(dx * c.direction.x + dz * c.direction.z, 0.0f) << c.line;
  const bool alongX = c.direction.x != 0.0f;
  // The wanted axis must also outweigh the other one, or a slanted drag could be taken for a swipe
  // the other way.
  EXPECT_GT(std::fabs(alongX ? dx : dz), std::fabs(alongX ? dz : dx)) << c.line;
  const Vec3 cellScreen = camera->WorldToScreenPoint(c.cell);
  EXPECT_NEAR(seen[0].position.x, cellScreen.x, 1e-2f);
  EXPECT_NEAR(seen[0].position.y, cellScreen.y, 1e-2f);
}

// The first four cases cover each direction with the default length. The last two give a length of
// their own; even 0.2 has to pass the 0.08 threshold.
INSTANTIATE_TEST_SUITE_P(Input, SwipeDirections,
                         ::testing::Values(SwipeCase{"0 swipe 0 0 up", {0, 0, 0}, {0, 0, 1}},
                                           SwipeCase{"0 swipe 5 6 down", {5, 0, 6}, {0, 0, -1}},
                                           SwipeCase{"0 swipe 4 2 left", {4, 0, 2}, {-1, 0, 0}},
                                           SwipeCase{"0 swipe 1 7 right", {1, 0, 7}, {1, 0, 0}},
                                           SwipeCase{"0 swipe 3 3 right 0.2", {3, 0, 3}, {1, 0, 0}},
                                           SwipeCase{"0 swipe 3 3 up 2.5", {3, 0, 3}, {0, 0, 1}}));

TEST_F(InputFixture, ALongSwipeEndsOnTheFarPointOfTheBoard) {
  ScriptedInput input(ParseScript("0 swipe 1 1 right 3"));
  const auto seen = Play(input, 6);
  // Three units right of cell (1, 1) is (4, 0, 1). The release in frame 6, seen[5], has to stand
  // on that point.
  const Vec3 end = camera->WorldToScreenPoint(Vec3(4.0f, 0.0f, 1.0f));
  EXPECT_NEAR(seen[5].position.x, end.x, 1e-2f);
  EXPECT_NEAR(seen[5].position.y, end.y, 1e-2f);
}

TEST_F(InputFixture, ASwipeWithoutACameraIsSkippedWithAWarning) {
  engine.Destroy(camera->Object());
  // Runs a frame after Destroy so that the camera is gone before the script looks for it.
  RunFrames(engine, 1);
  // The press at 1 s lies far beyond the two frames played, so any press seen would have to come
  // from the skipped swipe.
  ScriptedInput input(ParseScript("0 swipe 1 1 up\n1 press 5 5\n"));
  const auto seen = Play(input, 2);
  EXPECT_FALSE(seen[0].primary);
  // Exactly one line, naming the script's line: the swipe is dropped as a whole and does not warn
  // again in each frame it would have taken.
  EXPECT_THAT(engine.GetLog().Lines(), ElementsAre(HasSubstr("input line 1: swipe skipped")));
  EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(InputFixture, EventsWaitForARunningSwipe) {
  // The press is due in frame 2, but the swipe holds the pointer through frame 6. It is delayed to
  // frame 7, seen[6], and not lost.
  ScriptedInput input(ParseScript("0 swipe 1 1 up\n0.02 press 50 60\n"));
  const auto seen = Play(input, 8);
  EXPECT_FALSE(seen[5].primary);  // the swipe's release
  EXPECT_TRUE(seen[6].primary);
  EXPECT_EQ(seen[6].position, Vec2(50.0f, 60.0f));
}

// ---- Bad files -----------------------------------------------------------------------------

struct BadInput {
  const char* text;
  const char* error;
};

class BadInputFile : public ::testing::TestWithParam<BadInput> {};

// Each text holds exactly one fault, and the full message is compared, so a change of wording in
// the parser has to be made here too.
TEST_P(BadInputFile, IsRefusedWithTheLineAndTheFault) {
  std::vector<std::string> errors;
  auto script = InputScript::Parse(GetParam().text, "taps.txt", 720, 1280, errors);
  EXPECT_FALSE(script.has_value());
  // Ends the test unless there is exactly one error, which the index below relies on.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], GetParam().error);
}

// Some faults depend on earlier lines: the parser tracks which buttons are held and the time of
// the last event. Holding only the secondary button does not permit a plain release, since a
// button left unnamed means the primary. Points are checked against the 720 x 1280 screen.
INSTANTIATE_TEST_SUITE_P(
    Input, BadInputFile,
    ::testing::Values(
        BadInput{"0 press 1 1\n0.5 flick 3 4\n",
                 "taps.txt:2: unknown event \"flick\"; the events are press, move, release, tap and swipe"},
        BadInput{"soon press 1 1\n", "taps.txt:1: expected a time in seconds (0 or more) first, got \"soon\""},
        BadInput{"-1 press 1 1\n", "taps.txt:1: expected a time in seconds (0 or more) first, got \"-1\""},
        BadInput{"1\n", "taps.txt:1: expected an event after the time: press, move, release, tap or swipe"},
        BadInput{"1 press 1\n", "taps.txt:1: press needs a screen point: X Y in pixels"},
        BadInput{"1 move 1 x\n", "taps.txt:1: move needs a screen point: X Y in pixels"},
        BadInput{"1 press 900 400\n", "taps.txt:1: screen point (900, 400) is off the 720 x 1280 screen"},
        BadInput{"1 press 1 1 middle\n", "taps.txt:1: unexpected \"middle\" after the press event"},
        BadInput{"1 press 1 1\n2 press 3 3\n", "taps.txt:2: the primary button is already held"},
        BadInput{"1 release\n", "taps.txt:1: the primary button is not held"},
        BadInput{"1 press 1 1 secondary\n2 release\n", "taps.txt:2: the primary button is not held"},
        BadInput{"2 press 1 1\n1 release\n",
                 "taps.txt:2: time 1 is earlier than the event before it; events must be in time order"},
        BadInput{"1 swipe 2 up\n",
                 "taps.txt:1: swipe needs COLUMN ROW DIRECTION [LENGTH], the cell as two whole numbers (0 or more)"},
        BadInput{"1 swipe -1 2 up\n",
                 "taps.txt:1: swipe needs COLUMN ROW DIRECTION [LENGTH], the cell as two whole numbers (0 or more)"},
        BadInput{"1 swipe 1 2 north\n",
                 "taps.txt:1: unknown swipe direction \"north\"; the directions are up, down, left and right"},
        BadInput{"1 swipe 1 2 up 0\n", "taps.txt:1: swipe length must be a number of world units above 0, got \"0\""},
        BadInput{"1 swipe 1 2 up 1 2\n", "taps.txt:1: unexpected \"2\" after the swipe event"},
        BadInput{"1 tap 5\n", "taps.txt:1: tap needs a screen point: X Y in pixels"},
        BadInput{"1 tap 5 1300\n", "taps.txt:1: screen point (5, 1300) is off the 720 x 1280 screen"},
        BadInput{"1 press 1 1\n2 tap 5 5\n", "taps.txt:2: tap while the primary button is held"},
        BadInput{"1 press 1 1\n2 swipe 1 2 up\n",
                 "taps.txt:2: swipe while the primary button is held (release it first)"}));

// Whether a swipe's cell lies on the board is known only with the level: the board's size tells.
struct OffBoardSwipe {
  const char* text;
  const char* error;  // "" for a swipe on the board
};

class SwipesOnABoard : public ::testing::TestWithParam<OffBoardSwipe> {};

// The script itself must parse without error here: a cell's numbers are only checked for being
// whole and not negative until the board's size is known.
TEST_P(SwipesOnABoard, StartingOffItAreRefusedWithItsSize) {
  const std::vector<std::string> off = ParseScript(GetParam().text).SwipesOffBoard(6, 7, "taps.txt");
  // Looks at the first character: an empty text means that the swipe is accepted.
  if (*GetParam().error) {
    EXPECT_THAT(off, ElementsAre(GetParam().error));
  } else {
    EXPECT_THAT(off, ::testing::IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Input, SwipesOnABoard,
    ::testing::Values(
        OffBoardSwipe{"1 swipe 99 2 up\n",
                      "taps.txt:1: swipe from cell (99, 2), off the board of 6 x 7 cells (columns 0 to 5, rows 0 to 6)"},
        OffBoardSwipe{"0 press 1 1\n0.5 release\n1 swipe 2 7 down\n",
                      "taps.txt:3: swipe from cell (2, 7), off the board of 6 x 7 cells (columns 0 to 5, rows 0 to 6)"},
        OffBoardSwipe{"1 swipe 6 0 left\n",
                      "taps.txt:1: swipe from cell (6, 0), off the board of 6 x 7 cells (columns 0 to 5, rows 0 to 6)"},
        OffBoardSwipe{"1 swipe 5 6 right 3\n", ""},  // from the far corner, even outwards: the cell is on the board
        OffBoardSwipe{"1 tap 700 1200\n", ""}));   // taps are screen points, not cells

TEST(InputFileErrors, EveryBadLineIsListed) {
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Parse("0 press 1 1\nbad\n1 release\n2 swipe 1 1 sideways\n", "f.txt", 720, 1280, errors));
  EXPECT_THAT(errors, ElementsAre(HasSubstr("f.txt:2:"), HasSubstr("f.txt:4:")));
}

TEST(InputFileErrors, AHugeTokenIsCutInTheMessage) {
  std::vector<std::string> errors;
  // Five million characters without a space, so the parser sees them as a single token. The
  // message shows its beginning and its length, and the whole stays under 200 characters.
  const std::string token(5'000'000, 'x');
  EXPECT_FALSE(InputScript::Parse("0 " + token + "\n", "f.txt", 720, 1280, errors));
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("f.txt:1: unknown event \"xxxxxxxx"));
  EXPECT_THAT(errors[0], HasSubstr("... (5000000 characters)\""));
  EXPECT_LT(errors[0].size(), 200u);
}

TEST(InputFileErrors, PastFiftyProblemsTheRestAreCounted) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "bad\n";
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Parse(text, "f.txt", 720, 1280, errors));
  // Fifty errors are listed and one closing line counts the rest: 1000 - 50 = 950.
  ASSERT_THAT(errors, SizeIs(51));
  EXPECT_THAT(errors[49], HasSubstr("f.txt:50:"));
  EXPECT_EQ(errors[50], "f.txt: 950 more problems not listed");
}

TEST(InputFileErrors, AMissingFileIsNamed) {
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Load("/nonexistent/taps.txt", 720, 1280, errors));
  // The whole message is compared: the path and the reason, with no line number, since no line was
  // read.
  EXPECT_THAT(errors, ElementsAre("/nonexistent/taps.txt: no such file"));
}

// ---- The command --------------------------------------------------------------------------

class RunWithInput : public ::testing::Test {
 protected:
  // Writes the script to a temporary file, runs the level headless with it for one second and
  // returns the exit code. What the run printed stays in out and err for the test to read.
  int Run(const std::string& inputText, const std::string& scene = "tests/scenes/small.json") {
    // The test's name in the file name keeps tests that run at the same time from overwriting each
    // other's script.
    const auto path = std::filesystem::temp_directory_path() /
                      ("barricade_input_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the run opens the file.
    std::ofstream(path) << inputText;
    RunOptions o;
    o.sceneFile = std::string(BARRICADE_SOURCE_DIR) + "/" + scene;
    o.levelsDir = std::string(BARRICADE_SOURCE_DIR) + "/levels";
    o.duration = 1.0;
    o.inputFile = path.string();
    const int rc = RunHeadless(o, out, err);
    // Removed before returning, whether or not the run succeeded.
    std::filesystem::remove(path);
    return rc;
  }
  std::ostringstream out, err;
};

TEST_F(RunWithInput, PlaysAGoodFile) {
  EXPECT_EQ(Run("0.1 swipe 3 3 up\n0.5 press 360 640\n0.6 release\n"), 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("game time: 1.00 s"));
}

// The bad swipe is due at 2 s although the run lasts only 1 s, so it can be refused only if the
// whole script is checked against the board beforehand. The empty output shows that the level did
// not start.
TEST_F(RunWithInput, RefusesASwipeOffTheLevelsBoardBeforeRunning) {
  EXPECT_NE(Run("0.1 swipe 3 3 up\n2 swipe 99 2 up\n", "levels/level1.json"), 0);
  EXPECT_THAT(err.str(), HasSubstr(":2: swipe from cell (99, 2), off the board of 6 x 7 cells"));
  EXPECT_EQ(out.str(), "");
}

TEST_F(RunWithInput, RefusesABadFileBeforeRunning) {
  // The misspelt event is caught by the parser, which needs no board; the good line before it is
  // not played either.
  EXPECT_NE(Run("0.1 swipe 3 3 up\n0.5 prss 360 640\n"), 0);
  EXPECT_THAT(err.str(), HasSubstr(":2: unknown event \"prss\""));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace bc::test
