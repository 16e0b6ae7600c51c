// Replays: a recorded game plays again to the same trace, a bad or outdated file is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/Replay.h"
#include "tools/Runner.h"

namespace bc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// An absolute path built in at compile time, so the tests find the levels whatever directory they
// run in.
const std::string kLevels = std::string(BARRICADE_SOURCE_DIR) + "/levels";

/// A file of this test process alone: other test runs on the machine may use the same names.
std::string TempFile(const std::string& name) {
  return (fs::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name)).string();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next line reads it. An existing file is overwritten.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// What a run gives: its trace, its summary and what it said went wrong.
struct Played {
  // Stays false when the run was refused; the summary then holds its defaults and errors tells
  // why.
  bool ran = false;
  std::string trace;
  RunSummary summary;
  std::string errors;
};

// Takes its options by value and sets the levels folder and the log itself, so what a caller gives
// for these two has no effect. Trace and errors are kept for a refused run too, since the refusal
// tests read them.
Played Play(RunOptions o) {
  o.echoLog = false;
  o.levelsDir = kLevels;
  std::ostringstream trace, err;
  Played p;
  if (auto s = PlayHeadless(o, err, &trace)) {
    p.ran = true;
    p.summary = *s;
  }
  p.trace = trace.str();
  p.errors = err.str();
  return p;
}

// Swipes are left out because a replay has no bot to count them. The wall's health is compared
// exactly: a replay must repeat the same arithmetic, not come close to it.
void ExpectSameGame(const RunSummary& a, const RunSummary& b) {
  EXPECT_EQ(a.outcome, b.outcome);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.wallHealth, b.wallHealth);
  EXPECT_EQ(a.kills, b.kills);
  EXPECT_EQ(a.wavesBeaten, b.wavesBeaten);
  EXPECT_EQ(a.badges, b.badges);
  EXPECT_EQ(a.shuffles, b.shuffles);
}

class ShippedLevelReplay : public ::testing::TestWithParam<int> {};

// The bot's game, recorded, replays without the bot to the very same trace.
TEST_P(ShippedLevelReplay, ABotGameRecordedReplaysToTheSameTrace) {
  // The level number in the name gives each case a recording of its own.
  const std::string file = TempFile("bot_level" + std::to_string(GetParam()) + ".replay");
  RunOptions record;
  record.level = GetParam();
  record.seed = 1;
  record.bot = true;
  record.duration = 75.0;
  record.recordFile = file;
  const Played original = Play(record);
  ASSERT_TRUE(original.ran) << original.errors;
  // Without a swipe the recording would hold no input, and equal traces would prove nothing about
  // replaying it.
  ASSERT_GT(original.summary.swipes, 0);

  // Just the file is given: level, seed, step and length must come from the recording.
  RunOptions replay;
  replay.replayFile = file;
  const Played again = Play(replay);
  ASSERT_TRUE(again.ran) << again.errors;
  // A complete recording replays without a word; one that was cut short would leave a notice here.
  EXPECT_EQ(again.errors, "");
  ExpectSameGame(original.summary, again.summary);
  EXPECT_EQ(again.summary.swipes, -1) << "no bot plays a replay";
  // Compared with == inside EXPECT_TRUE so that a failure does not print two whole traces.
  EXPECT_TRUE(original.trace == again.trace) << "the traces differ";
}

INSTANTIATE_TEST_SUITE_P(EachLevel, ShippedLevelReplay, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

TEST(Replay, ARecordingHoldsTheLevelItsHashTheSeedTheStepAndTheFrameCount) {
  const std::string file = TempFile("header.replay");
  // Level and seed are set away from 0 and 1, and the step to 1/50 s, so values merely defaulted
  // would be noticed. Two seconds at 50 frames a second give the 100 frames expected below.
  RunOptions o;
  o.level = 1;
  o.seed = 42;
  o.dt = 1.0 / 50.0;
  o.duration = 2.0;
  o.recordFile = file;
  ASSERT_TRUE(Play(o).ran);
  std::string error;
  const auto r = Replay::Load(file, error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->level, 1);
  // Levels are counted from 0, so level 1 is level2.json.
  EXPECT_THAT(r->scene, ::testing::EndsWith("level2.json"));
  EXPECT_EQ(r->contentHash, ContentHash(r->scene, error));
  EXPECT_EQ(r->seed, 42u);
  // Compared exactly: a step rounded on its way through the file would let a replay drift from its
  // game.
  EXPECT_EQ(r->step, 1.0 / 50.0);
  EXPECT_EQ(r->screen, (ScreenSize{720, 1280}));
  EXPECT_EQ(r->frames, 100);
  EXPECT_EQ(r->version, ProgramVersion());
}

TEST(Replay, PointerEventsKeepTheirFrameAndExactPosition) {
  const std::string file = TempFile("events.replay");
  // The scene and the hash need not exist, because Load checks the form of a replay and does not
  // open its level. Step and screen keep their defaults, and those are what the first Screen call
  // below is compared with.
  Replay header;
  header.version = "test";
  header.scene = "x.json";
  header.contentHash = "fnv1a64:0";
  std::string error;
  ReplayWriter writer;
  ASSERT_TRUE(writer.Open(file, header, error)) << error;
  PointerState p;
  // Neither number survives being written with few digits, so the exact comparison below fails if
  // the writer rounds.
  p.position = Vec2(123.456789f, 1e-7f);
  p.primary = true;
  // The writer is told the state for a frame and writes a line just when it differs from the last
  // one. Of the five calls that follow, the three at frames 5, 8 and 9 leave an event.
  writer.Pointer(5, p);
  writer.Pointer(6, p);  // unchanged: not written
  writer.Screen(6, {720, 1280});  // unchanged: not written
  writer.Screen(8, {1707, 1280});
  p.primary = false;
  p.secondary = true;
  writer.Pointer(9, p);
  // The frame count comes from here and not from the last event: the game went on to frame 20
  // after the pointer last changed in frame 9.
  writer.Finish(20);
  const auto r = Replay::Load(file, error);
  ASSERT_TRUE(r) << error;
  ASSERT_EQ(r->events.size(), 3u);
  // An event carries either a pointer or a screen, each optional, so a test must know which one it
  // has before it reads through it.
  EXPECT_EQ(r->events[0].frame, 5);
  EXPECT_EQ(r->events[0].pointer->position, Vec2(123.456789f, 1e-7f));
  EXPECT_TRUE(r->events[0].pointer->primary);
  EXPECT_EQ(r->events[1].frame, 8);
  EXPECT_EQ(*r->events[1].screen, (ScreenSize{1707, 1280}));
  EXPECT_TRUE(r->events[2].pointer->secondary);
  EXPECT_FALSE(r->events[2].pointer->primary);
  EXPECT_EQ(r->frames, 20);
}

TEST(Replay, AReplayOfALevelWhoseFileHasChangedIsRefused) {
  // The test changes the level, so it works on a copy and leaves the shared scene alone.
  const std::string level = TempFile("changing_level.json");
  fs::copy_file(std::string(BARRICADE_SOURCE_DIR) + "/tests/scenes/small.json", level,
                fs::copy_options::overwrite_existing);
  const std::string file = TempFile("changed.replay");
  RunOptions o;
  o.sceneFile = level;
  o.duration = 1.0;
  o.recordFile = file;
  ASSERT_TRUE(Play(o).ran);
  RunOptions replay;
  replay.replayFile = file;
  // Shows first that the recording is good, so that the refusal below can come from nothing but
  // the change.
  EXPECT_TRUE(Play(replay).ran) << "the same file replays";
  // One added newline leaves the JSON's meaning as it was, but the hash is taken of the file's
  // text, so even this counts as a change.
  WriteFile(level, ReadFile(level) + "\n");
  const Played refused = Play(replay);
  EXPECT_FALSE(refused.ran);
  EXPECT_THAT(refused.errors, HasSubstr("the level has changed"));
  EXPECT_THAT(refused.errors, HasSubstr(level));
}

TEST(Replay, ARecordingCutShortReplaysUpToItsLastEvent) {
  const std::string full = TempFile("full.replay");
  RunOptions o;
  o.level = 0;
  // The bot supplies the events that the shortened file must still end with.
  o.bot = true;
  o.duration = 40.0;
  o.recordFile = full;
  ASSERT_TRUE(Play(o).ran);
  std::string text = ReadFile(full);
  // The end line is the last one written, so cutting from its start leaves a header and whole
  // event lines.
  text.erase(text.rfind("{\"end\""));  // as when the window was killed
  const std::string cut = TempFile("cut.replay");
  WriteFile(cut, text);
  RunOptions replay;
  replay.replayFile = cut;
  const Played p = Play(replay);
  ASSERT_TRUE(p.ran) << p.errors;
  EXPECT_THAT(p.errors, HasSubstr("cut short"));
  std::string error;
  // With no end line the length is not known, so the replay stops at the frame of its last event.
  // Load cannot fail here, as the same file has just been played.
  EXPECT_EQ(p.summary.frames, Replay::Load(cut, error)->events.back().frame);
}

// The text is the whole file and error a part of the message, with the line number where it is
// worth pinning.
struct BadReplay {
  const char* name;
  const char* text;
  const char* error;
};

class BadReplayFile : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplayFile, IsRefusedWithTheLineAndTheReason) {
  // The file is named after its case, so the check for the path followed by a colon ties the
  // message to this very file.
  const std::string file = TempFile(std::string(GetParam().name) + ".replay");
  WriteFile(file, GetParam().text);
  std::string error;
  EXPECT_FALSE(Replay::Load(file, error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
  EXPECT_THAT(error, HasSubstr(file + ":"));
}

#define HEADER R"({"replay":1,"version":"v","scene":"s.json","hash":"h","seed":1,"step":0.02,"screen":[720,1280]})" "\n"
// Several values sit just past a limit. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, so
// the screen must be checked before it is narrowed; 1e300 does not fit a float; frame 4320001 is
// one more than a day holds. In keyTwice the first x starts at column 8, and a plain JSON parser
// would silently keep the later value of 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReplayFile,
    ::testing::Values(
        BadReplay{"empty", "", "starts with its header"},
        BadReplay{"noHeader", R"({"f":1,"x":1,"y":1,"primary":true,"secondary":false})", ":1: not a replay"},
        BadReplay{"otherFormat", R"({"replay":2})", ":1: replay format 2"},
        BadReplay{"formatNotANumber", R"({"replay":[[["a long value"]]]})", ":1: replay format of that kind is not"},
        BadReplay{"hugeScreen", R"({"replay":1,"version":"v","scene":"s","hash":"h","seed":1,"step":1,"screen":[4294967297,5]})",
                  ":1: the header needs \"screen\""},
        BadReplay{"pointerBeyondAFloat", HEADER R"({"f":1,"x":1e300,"y":1,"primary":true,"secondary":false})",
                  ":2: a pointer event needs"},
        BadReplay{"noSeed", R"({"replay":1,"version":"v","scene":"s","hash":"h","step":0.02,"screen":[1,1]})",
                  "\"seed\""},
        BadReplay{"zeroStep", R"({"replay":1,"version":"v","scene":"s","hash":"h","seed":1,"step":0,"screen":[1,1]})",
                  "\"step\""},
        BadReplay{"badScreen", R"({"replay":1,"version":"v","scene":"s","hash":"h","seed":1,"step":1,"screen":[0,5]})",
                  "\"screen\""},
        BadReplay{"notJson", HEADER "{f:1", ":2: not a JSON object"},
        BadReplay{"noFrame", HEADER R"({"x":1,"y":1,"primary":true,"secondary":false})", ":2: an event needs"},
        BadReplay{"noButton", HEADER R"({"f":1,"x":1,"y":1})", ":2: a pointer event needs"},
        BadReplay{"backwards", HEADER R"({"f":5,"screen":[5,5]})" "\n" R"({"f":4,"screen":[5,6]})",
                  ":3: frame 4 comes after frame 5"},
        BadReplay{"afterEnd", HEADER R"({"end":3})" "\n" R"({"f":4,"screen":[5,6]})", ":3: nothing may follow"},
        // A day of game time at the step, as --duration allows, and no more: 10^18 frames would play for ever.
        BadReplay{"endBeyondADay", HEADER R"({"end":1000000000000000000})",
                  ":2: \"end\" is frame 1000000000000000000, past the longest replay: 86400 s of game time, as "
                  "--duration allows, which is 4320000 frames at the step of 0.02 s"},
        BadReplay{"frameBeyondADay", HEADER R"({"f":4320001,"screen":[5,6]})", ":2: \"f\" is frame 4320001, past the longest"},
        BadReplay{"stepOfAnAge", R"({"replay":1,"version":"v","scene":"s","hash":"h","seed":1,"step":1e9,"screen":[1,1]})",
                  ":1: the header needs \"step\" as seconds per frame from 0.0001 to 1, got 1000000000.0"},
        BadReplay{"stepTooShort", R"({"replay":1,"version":"v","scene":"s","hash":"h","seed":1,"step":1e-9,"screen":[1,1]})",
                  ":1: the header needs \"step\" as seconds per frame from 0.0001 to 1, got 1e-09"},
        BadReplay{"keyTwice", HEADER R"({"f":1,"x":1,"y":1,"primary":true,"secondary":false,"x":300})",
                  ":2: \"x\" is given twice in one object (first at line 2, column 8); the last would win unseen"},
        BadReplay{"headerKeyTwice", R"({"replay":1,"seed":1,"version":"v","scene":"s","hash":"h","seed":2,"step":1,"screen":[1,1]})",
                  ":1: \"seed\" is given twice in one object (first at line 1, column 13)"},
        BadReplay{"setTwice", R"({"replay":1,"version":"v","scene":"s","hash":"h","seed":1,"step":1,"screen":[1,1],)"
                              R"("set":["Board.width=5","Board.width=7"]})",
                  ":1: \"set\" gives Board.width twice (Board.width=5, then Board.width=7)"}),
    [](const auto& p) { return std::string(p.param.name); });
#undef HEADER

// A replay that names what is not there says which file, which line and why.
TEST(Replay, ALevelOrSceneNotThereIsNamedWithTheReplaysLine) {
  RunOptions o;
  o.replayFile = TempFile("level99.replay");
  WriteFile(o.replayFile, "\n" R"({"replay":1,"version":"v","scene":"levels/level1.json","level":99,"hash":"h","seed":1,"step":0.02,"screen":[720,1280]})");
  const Played level = Play(o);
  EXPECT_FALSE(level.ran);
  EXPECT_THAT(level.errors, HasSubstr(o.replayFile + ":2: \"level\" 99: no such level: " + kLevels +
                                      "/scenes.json lists 3 scenes (build indices 0 to 2)"));
  // Without a level number the scene's path is what gets opened, and the message names it as the
  // replay gave it.
  WriteFile(o.replayFile, R"({"replay":1,"version":"v","scene":"/nowhere/level.json","hash":"h","seed":1,"step":0.02,"screen":[720,1280]})");
  const Played scene = Play(o);
  EXPECT_FALSE(scene.ran);
  EXPECT_THAT(scene.errors, HasSubstr(o.replayFile + ":1: \"scene\": /nowhere/level.json: no such file"));
}

TEST(Replay, ReplayAndABotTogetherAreRefused) {
  RunOptions o;
  o.replayFile = TempFile("anything.replay");
  WriteFile(o.replayFile,
            R"({"replay":1,"version":"v","scene":"levels/level1.json","level":0,"hash":"h","seed":1,"step":0.02,"screen":[720,1280]})");
  o.bot = true;
  const Played p = Play(o);
  EXPECT_FALSE(p.ran);
}

// Designer values given with --set change the game, so the replay carries them and plays them again.
TEST(Replay, AGameWithSetValuesReplaysWithThem) {
  const std::string file = TempFile("set.replay");
  RunOptions record;
  record.level = 0;
  record.seed = 3;
  record.bot = true;
  record.duration = 40.0;
  // With one value changed this game differs from the level as shipped, so equal traces show that
  // the value was applied in the replay as well.
  record.overrides = {"ZombieSpawner.noOfTRoops=1"};
  record.recordFile = file;
  const Played original = Play(record);
  ASSERT_TRUE(original.ran) << original.errors;

  // No overrides are given here: they have to come out of the recording.
  RunOptions replay;
  replay.replayFile = file;
  const Played again = Play(replay);
  ASSERT_TRUE(again.ran) << again.errors;
  ExpectSameGame(original.summary, again.summary);
  EXPECT_TRUE(original.trace == again.trace) << "the traces differ";

  // A value from outside would make a different game of the recorded input, so the mix is refused
  // instead of being merged with the recorded values.
  replay.overrides = {"WallHealth.healthDecreaseSpeed=1"};
  const Played mixed = Play(replay);
  EXPECT_FALSE(mixed.ran);
  EXPECT_THAT(mixed.errors, HasSubstr("--set and --replay"));
}

}  // namespace
}  // namespace bc::test
