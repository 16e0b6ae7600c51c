/*
 * Checks how a save is found, read, repaired, merged and written. SaveFromJson refuses a text that
 * is no save at all, but brings a single bad field back to a usable value. SaveFile reads its path
 * when it is built and sets a damaged file aside; the game changes what Data holds, and Write
 * merges that with what another game has stored meanwhile. OpenSave picks the path from the
 * command line or the environment. The tests that touch files each work in a TempFolder of their
 * own, so they do not depend on one another.
 */
#include "shell/SaveData.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "shell/Progress.h"

namespace bc {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempFolder;
using test::WriteText;

// Answers from the given map instead of the process's environment, so results do not hang on the
// machine. The map is captured by copy because the returned function outlives the argument. An
// absent name gives nullopt, which is not the same as a variable set to empty text.
EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

struct PathCase {
  const char* name;
  std::map<std::string, std::string> env;
  // nullopt where neither variable gives a usable folder, so there is nowhere to save.
  std::optional<std::string> expected;
};

class SavePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SavePath, FollowsTheDataFolderRules) { EXPECT_EQ(DefaultSavePath(Env(GetParam().env)), GetParam().expected); }

// An empty or relative XDG_DATA_HOME counts as unset, and HOME serves in its place.
INSTANTIATE_TEST_SUITE_P(
    Env, SavePath,
    ::testing::Values(
        PathCase{"xdgWins", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}}, "/data/barricade/save.json"},
        PathCase{"homeFallback", {{"HOME", "/home/p"}}, "/home/p/.local/share/barricade/save.json"},
        PathCase{"emptyXdgIgnored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/barricade/save.json"},
        PathCase{"relativeXdgIgnored", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}},
                 "/home/p/.local/share/barricade/save.json"},
        PathCase{"nothing", {}, std::nullopt}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The volumes and mute differ from their defaults of 0.8, 0.5 and off, so if one of them were
// dropped on the way through JSON, it would come back as its default and fail the comparison.
SaveData SomeSave() {
  SaveData save;
  save.levels["Level1"] = {true, 3, 88.5f};
  save.levels["Level2"] = {true, 1, 12.0f};
  save.settings = {0.25f, 0.0f, true, 2, false, false, false};
  return save;
}

TEST(SaveJson, RoundTripsEveryField) {
  std::string error;
  const auto back = SaveFromJson(SaveToJson(SomeSave()), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, SomeSave());
}

TEST(SaveJson, MissingFieldsKeepTheirDefaultsAndOutOfRangeValuesAreBroughtIn) {
  std::string error;
  const auto save = SaveFromJson(
      R"({"version": 1, "settings": {"effectsVolume": 1.7, "musicVolume": -2, "gameSpeed": 9},
          "levels": {"Level1": {"won": true, "bestStars": 7, "bestWallHealth": 50},
                     "Level2": {"won": false, "bestStars": 2}}})",
      error);
  ASSERT_TRUE(save) << error;
  // Numbers outside a range go to its nearest end: 1.7 to 1, -2 to 0, speed 9 to 2 and stars 7 to
  // 3.
  EXPECT_EQ(save->settings.effectsVolume, 1.0f);
  EXPECT_EQ(save->settings.musicVolume, 0.0f);
  EXPECT_EQ(save->settings.gameSpeed, 2);
  // The text does not mention the hint, so it must match a fresh Settings.
  EXPECT_EQ(save->settings.hint, Settings{}.hint);
  EXPECT_EQ(save->levels.at("Level1").bestStars, 3);
  EXPECT_EQ(save->levels.at("Level2"), LevelRecord{}) << "a level never won has no best";
}

struct BadSave {
  const char* name;
  const char* text;
  // A piece of the message that must appear in it, not the whole message.
  const char* reason;
};

class BadSaveText : public ::testing::TestWithParam<BadSave> {};

TEST_P(BadSaveText, IsRefusedWithItsReason) {
  std::string error;
  EXPECT_FALSE(SaveFromJson(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Two kinds of refusal: text the parser cannot read, and sound JSON that is not an object with a
// known version. A newer version is refused by its number instead of being read as if it were
// version 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadSaveText,
    ::testing::Values(BadSave{"truncated", R"({"version": 1, "levels": {"Lev)", "not JSON"},
                      BadSave{"empty", "", "not JSON"},
                      BadSave{"array", "[1, 2]", "not a save"},
                      BadSave{"noVersion", R"({"levels": {}})", "not a save"},
                      BadSave{"newerVersion", R"({"version": 2})", "version 2"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// One bad field of a save resets that field alone: the other records and settings are kept.
// Level2 and the settings' "mute" are the good neighbours every row must keep.
std::string SaveText(const std::string& level1, const std::string& settings = R"({"musicVolume": 0.3, "mute": true})") {
  // Both arguments go in as raw JSON, so a row can put a value of the wrong type, such as 3 or
  // true, where an object belongs.
  return R"({"version": 1, "levels": {"Level1": )" + level1 +
         R"(, "Level2": {"won": true, "bestStars": 2, "bestWallHealth": 60}}, "settings": )" + settings + "}";
}

// What the text from SaveText must read back as. The default settings combine its 0.3 and mute
// with the effects volume of 0.8, which the text leaves out. An empty level1 leaves the record
// out, which is not equal to a default record kept under its name.
SaveData Expected(std::optional<LevelRecord> level1, Settings settings = {0.8f, 0.3f, true}) {
  SaveData save;
  if (level1) save.levels["Level1"] = *level1;
  save.levels["Level2"] = {true, 2, 60.0f};
  save.settings = settings;
  return save;
}

struct FieldCase {
  const char* name;
  std::string text;
  SaveData expected;
};

// gtest finds this by the type of its argument and shows the case's name in a failure; without it
// the object would be printed as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class BadField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(BadField, ResetsThatFieldAlone) {
  std::string error;
  const auto save = SaveFromJson(GetParam().text, error);
  // A bad field must not refuse the whole save, unlike the texts of BadSaveText.
  ASSERT_TRUE(save) << error;
  EXPECT_EQ(*save, GetParam().expected);
}

// Numbers beyond a range go to its end: stars 9 or 1e300 to 3, stars -4 to 0, wall health 1e300 to
// 100. A fraction is cut, 2.7 stars to 2. Negative wall health is not raised to 0 but becomes -1,
// the default that a null or a text also gives. When won is not a flag the whole record falls to
// its default, stars and health included, because a level not won has no best.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadField,
    ::testing::Values(
        FieldCase{"wallHealthBeyondAFloat", SaveText(R"({"won": true, "bestStars": 9, "bestWallHealth": 1e300})"),
                  Expected(LevelRecord{true, 3, 100.0f})},
        // What an earlier version wrote for an infinite wall health.
        FieldCase{"wallHealthNull", SaveText(R"({"won": true, "bestStars": 3, "bestWallHealth": null})"),
                  Expected(LevelRecord{true, 3, -1.0f})},
        FieldCase{"wallHealthNegative", SaveText(R"({"won": true, "bestStars": 2, "bestWallHealth": -5})"),
                  Expected(LevelRecord{true, 2, -1.0f})},
        FieldCase{"wallHealthNotANumber", SaveText(R"({"won": true, "bestStars": 2, "bestWallHealth": "full"})"),
                  Expected(LevelRecord{true, 2, -1.0f})},
        FieldCase{"starsBeyondAnInt", SaveText(R"({"won": true, "bestStars": 1e300, "bestWallHealth": 50})"),
                  Expected(LevelRecord{true, 3, 50.0f})},
        FieldCase{"starsNegative", SaveText(R"({"won": true, "bestStars": -4, "bestWallHealth": 50})"),
                  Expected(LevelRecord{true, 0, 50.0f})},
        FieldCase{"starsFraction", SaveText(R"({"won": true, "bestStars": 2.7, "bestWallHealth": 50})"),
                  Expected(LevelRecord{true, 2, 50.0f})},
        FieldCase{"starsNotANumber", SaveText(R"({"won": true, "bestStars": "three", "bestWallHealth": 50})"),
                  Expected(LevelRecord{true, 0, 50.0f})},
        FieldCase{"wonNotAFlag", SaveText(R"({"won": "yes", "bestStars": 2, "bestWallHealth": 50})"),
                  Expected(LevelRecord{})},
        FieldCase{"recordNotAnObject", SaveText("3"), Expected(LevelRecord{})},
        FieldCase{"volumesBeyondAFloat",
                  SaveText(R"({"won": true})", R"({"effectsVolume": 1e300, "musicVolume": -1e300, "mute": true})"),
                  Expected(LevelRecord{true, 0, -1.0f}, {1.0f, 0.0f, true})},
        FieldCase{"volumeNotANumber", SaveText(R"({"won": true})", R"({"musicVolume": "loud", "mute": true})"),
                  Expected(LevelRecord{true, 0, -1.0f}, {0.8f, 0.5f, true})},
        FieldCase{"settingNotAFlag", SaveText(R"({"won": true})", R"({"musicVolume": 0.3, "mute": "yes"})"),
                  Expected(LevelRecord{true, 0, -1.0f}, {0.8f, 0.3f, false})},
        FieldCase{"gameSpeedBeyondAnInt",
                  SaveText(R"({"won": true})", R"({"gameSpeed": 1e300, "musicVolume": 0.3, "mute": true})"),
                  Expected(LevelRecord{true, 0, -1.0f}, {0.8f, 0.3f, true, 2})},
        FieldCase{"gameSpeedNull",
                  SaveText(R"({"won": true})", R"({"gameSpeed": null, "musicVolume": 0.3, "mute": true})"),
                  Expected(LevelRecord{true, 0, -1.0f})},
        FieldCase{"settingsNotAnObject", SaveText(R"({"won": true})", "true"),
                  Expected(LevelRecord{true, 0, -1.0f}, {})},
        FieldCase{"levelsNotAnObject", R"({"version": 1, "levels": [1], "settings": {"musicVolume": 0.3}})",
                  [] {
                    // Built by hand, since Expected puts in a Level2 record that this text does
                    // not hold.
                    SaveData save;
                    save.settings.musicVolume = 0.3f;
                    return save;
                  }()}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Whatever the game holds in memory, the save it writes reads back: no number is written that
// JSON cannot hold (nlohmann writes an infinity as null), and such a value falls to its default.
struct NonFiniteCase {
  const char* name;
  // Puts the bad value into a copy of SomeSave(), before it is written.
  std::function<void(SaveData&)> spoil;
  std::function<void(SaveData&)> expect;  ///< what the spoiled field reads back as, applied to SomeSave()
};

void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

class NonFiniteValue : public ::testing::TestWithParam<NonFiniteCase> {};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

TEST_P(NonFiniteValue, IsNeverWrittenAndReadsBackAsItsDefault) {
  SaveData save = SomeSave();
  GetParam().spoil(save);
  const std::string text = SaveToJson(save);
  // Searches the whole text, so no other field may come out as null either.
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  std::string error;
  const auto back = SaveFromJson(text, error);
  ASSERT_TRUE(back) << error << "\n" << text;
  // Starts from the unspoiled save, so the neighbours of the bad field must come back unchanged.
  SaveData expected = SomeSave();
  GetParam().expect(expected);
  EXPECT_EQ(*back, expected) << text;
}

// Infinity is not treated like a number that is too large: 1e300 read from a text becomes a volume
// of 1, while an infinite volume in memory comes back as the default. The volumes are compared
// with a fresh Settings, so these rows follow a change of its defaults; the wall health is spelled
// out as -1.
INSTANTIATE_TEST_SUITE_P(
    Values, NonFiniteValue,
    ::testing::Values(
        NonFiniteCase{"infiniteWallHealth", [](SaveData& s) { s.levels["Level1"].bestWallHealth = kInfinity; },
                      [](SaveData& s) { s.levels["Level1"].bestWallHealth = -1.0f; }},
        NonFiniteCase{"negativeInfiniteWallHealth", [](SaveData& s) { s.levels["Level1"].bestWallHealth = -kInfinity; },
                      [](SaveData& s) { s.levels["Level1"].bestWallHealth = -1.0f; }},
        NonFiniteCase{"wallHealthNotANumber", [](SaveData& s) { s.levels["Level1"].bestWallHealth = kNotANumber; },
                      [](SaveData& s) { s.levels["Level1"].bestWallHealth = -1.0f; }},
        NonFiniteCase{"infiniteVolume", [](SaveData& s) { s.settings.effectsVolume = kInfinity; },
                      [](SaveData& s) { s.settings.effectsVolume = Settings{}.effectsVolume; }},
        NonFiniteCase{"volumeNotANumber", [](SaveData& s) { s.settings.musicVolume = kNotANumber; },
                      [](SaveData& s) { s.settings.musicVolume = Settings{}.musicVolume; }}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(SaveFile, AFirstSessionStartsFreshAndWritesWhatItHolds) {
  TempFolder dir;
  // Neither folder exists yet, so Write has to make both.
  const std::string path = dir / "deep/folder/save.json";
  SaveFile save(path);
  EXPECT_TRUE(save.Notice().empty());
  EXPECT_EQ(save.Data(), SaveData{});
  save.Data() = SomeSave();
  std::string error;
  ASSERT_TRUE(save.Write(error)) << error;

  // A second object reads the file from disk, so this does not merely compare the first one's
  // memory with itself.
  SaveFile again(path);
  EXPECT_TRUE(again.Notice().empty());
  EXPECT_EQ(again.Data(), SomeSave());
  int files = 0;
  // Counts whatever lies in the folder, so a leftover of any name would fail the test, not only a
  // temporary file.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "deep/folder")) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left beside the save";
}

TEST(SaveFile, ADamagedSaveIsReportedKeptAsideAndReplacedByAFreshOne) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  // Cut off in the middle of a value, as an unfinished write would leave it.
  const std::string damaged = "{\"version\": 1, \"levels\": {\"Level1\": {\"won\": tr";
  WriteText(path, damaged);

  SaveFile save(path);
  // Fatal if empty, because the lines below open and take apart this path.
  ASSERT_FALSE(save.SetAsidePath().empty());
  EXPECT_NE(save.Notice().find(path), std::string::npos) << save.Notice();
  EXPECT_NE(save.Notice().find(save.SetAsidePath()), std::string::npos) << save.Notice();
  EXPECT_EQ(fs::path(save.SetAsidePath()).parent_path(), dir.Path());
  // rfind with position 0 can only match at the start, so this asks whether the name begins with
  // the prefix.
  EXPECT_EQ(fs::path(save.SetAsidePath()).filename().string().rfind("save.json.bad-", 0), 0u);
  EXPECT_EQ(ReadAll(save.SetAsidePath()), damaged) << "the damaged file is kept byte for byte";
  // The old name is free again, so Write below makes a new file instead of replacing the damaged
  // one.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(save.Data(), SaveData{});
  EXPECT_TRUE(save.Writes());

  std::string error;
  ASSERT_TRUE(save.Write(error)) << error;
  // The damage is reported once: the next start finds a good save and has nothing to say.
  EXPECT_TRUE(SaveFile(path).Notice().empty());
}

TEST(SaveFile, TwoDamagedSavesInOneSecondAreBothKept) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  WriteText(path, "first");
  const SaveFile one(path);
  WriteText(path, "second");
  // The set-aside name must differ from the first even when the clock has not moved on. A rename
  // onto the same name would replace the first damaged file without any error.
  const SaveFile two(path);
  ASSERT_NE(one.SetAsidePath(), two.SetAsidePath());
  EXPECT_EQ(ReadAll(one.SetAsidePath()), "first");
  EXPECT_EQ(ReadAll(two.SetAsidePath()), "second");
}

TEST(SaveFile, ASaveThatCannotBeMovedAsideIsNeverOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may rename in a read-only folder";
  TempFolder dir;
  const std::string path = dir / "locked/save.json";
  fs::create_directories(dir / "locked");
  WriteText(path, "damaged");
  // A rename needs write permission on the folder, not on the file. The damaged save can thus
  // still be read and recognised, but not moved out of the way.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  SaveFile save(path);
  std::string error;
  EXPECT_FALSE(save.Writes());
  EXPECT_NE(save.Notice().find("without saving"), std::string::npos) << save.Notice();
  // Write reports success although it stores nothing, so a caller has to ask Writes or read the
  // notice to learn whether progress is kept.
  EXPECT_TRUE(save.Write(error));
  // Write permission has to come back, or the contents of the folder could not be deleted
  // afterwards.
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(ReadAll(path), "damaged");
}

// The flow that lost every record: an out-of-range number, a win, the next start.
TEST(SaveFile, AnOutOfRangeRecordSurvivesTheNextWinAndStart) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  WriteText(path, R"({"version":1,"levels":{"Quick2":{"bestStars":9,"bestWallHealth":1e300,"won":true}}})");
  SaveFile save(path);
  Progress progress({"Quick1", "Quick2"}, save.Data());
  // Reading has already brought the record to 3 stars and 100, the top of both ranges, so no win
  // can beat it and the next start must find exactly those values.
  progress.Record(1, LevelResult{true, 70.0f, 60.0}, StarThresholds{});
  std::string error;
  ASSERT_TRUE(save.Write(error)) << error;

  const SaveFile next(path);
  EXPECT_TRUE(next.Notice().empty()) << next.Notice();
  EXPECT_EQ(next.Data().levels.at("Quick2"), (LevelRecord{true, 3, 100.0f}));
}

// Two games open on one save, each writing in turn: what each changed survives the other's
// write. Both open the save before either writes; the first writes first.
struct MergeCase {
  const char* name;
  // What each game changes in its own memory between opening the save and writing it.
  std::function<void(SaveData&)> firstGame, secondGame;
  std::function<void(SaveData&)> expected;  ///< applied to the save both started from
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class SharedSave : public ::testing::TestWithParam<MergeCase> {};

// Level1 starts with a low best, so both games can improve on it in the same row.
SaveData SharedStart() {
  SaveData save;
  save.levels["Level1"] = {true, 1, 30.0f};
  return save;
}

TEST_P(SharedSave, KeepsTheBestOfBothAndTheNewerSettings) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, SaveToJson(SharedStart()), error)) << error;
  // From here on second holds a copy that the first game's write makes stale. If its own write
  // simply stored that copy, the first game's changes would be undone.
  SaveFile first(path), second(path);
  GetParam().firstGame(first.Data());
  ASSERT_TRUE(first.Write(error)) << error;
  GetParam().secondGame(second.Data());
  ASSERT_TRUE(second.Write(error)) << error;

  SaveData expected = SharedStart();
  GetParam().expected(expected);
  EXPECT_EQ(SaveFile(path).Data(), expected) << "the file";
  // The merge reaches memory as well as the file, so the second game plays on with the first one's
  // results. The first game is not compared: it wrote before the other's change existed.
  EXPECT_EQ(second.Data(), expected) << "the second game's memory";
}

// The best is taken field by field: 3 stars with 40 and 1 star with 80 make 3 stars with 80, which
// neither game reached in one win. Settings go by what a game changed since it opened the save, so
// the second game's untouched music volume does not undo the first one's 0.2. The later write
// decides only where both changed the same setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedSave,
    ::testing::Values(
        MergeCase{"differentLevels", [](SaveData& s) { s.levels["Level2"] = {true, 2, 50.0f}; },
                  [](SaveData& s) { s.levels["Level3"] = {true, 3, 90.0f}; },
                  [](SaveData& s) {
                    s.levels["Level2"] = {true, 2, 50.0f};
                    s.levels["Level3"] = {true, 3, 90.0f};
                  }},
        MergeCase{"bestOfOneLevel", [](SaveData& s) { s.levels["Level1"] = {true, 3, 40.0f}; },
                  [](SaveData& s) { s.levels["Level1"] = {true, 1, 80.0f}; },
                  [](SaveData& s) { s.levels["Level1"] = {true, 3, 80.0f}; }},
        MergeCase{"aWinOverAnUnwonRecord", [](SaveData& s) { s.levels["Level2"] = {true, 2, 50.0f}; },
                  [](SaveData& s) { s.levels["Level2"] = {}; },
                  [](SaveData& s) { s.levels["Level2"] = {true, 2, 50.0f}; }},
        MergeCase{"settingsOfTheGameThatChangedThem", [](SaveData& s) { s.settings.musicVolume = 0.2f; },
                  [](SaveData& s) { s.levels["Level2"] = {true, 2, 50.0f}; },
                  [](SaveData& s) {
                    s.settings.musicVolume = 0.2f;
                    s.levels["Level2"] = {true, 2, 50.0f};
                  }},
        MergeCase{"eachChangedSettingKept", [](SaveData& s) { s.settings.musicVolume = 0.2f; },
                  [](SaveData& s) { s.settings.gameSpeed = 2; },
                  [](SaveData& s) {
                    s.settings.musicVolume = 0.2f;
                    s.settings.gameSpeed = 2;
                  }},
        MergeCase{"oneSettingChangedTwiceTakesTheLaterChange", [](SaveData& s) { s.settings.musicVolume = 0.2f; },
                  [](SaveData& s) { s.settings.musicVolume = 0.7f; },
                  [](SaveData& s) { s.settings.musicVolume = 0.7f; }}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Can be worked out again from n when checking: n = 5 gives 3 stars and 5.5. Stars stay within 1
// to 3 and health below 100, so reading does not alter them, and halves are exact in a float, so
// comparing for equality works.
LevelRecord NthWin(int n) { return {true, 1 + n % 3, static_cast<float>(n % 100) + 0.5f}; }

// Two game processes on one save, each winning its own levels many times over at the same
// time: every record survives. Both read the save before either writes, as two windows started
// together do, so the last writer alone would keep only its own.
TEST(SaveFile, TwoProcessesWritingAtOnceKeepEveryRecord) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  constexpr int kWins = 40;
  SaveFile first(path), second(path);
  std::vector<pid_t> children;
  for (auto [save, prefix] : {std::pair{&first, "A"}, std::pair{&second, "B"}}) {
    // The child gets its own copy of the SaveFile as it was read above, so the two writers share
    // nothing but the file on disk.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must leave through _exit: returning would run the destructors here and the rest of
    // gtest a second time. A failed check in the child would also be lost with its memory, so its
    // result travels as the exit code.
    if (pid == 0) {
      bool written = true;
      for (int n = 0; n < kWins && written; ++n) {
        save->Data().levels[prefix + std::to_string(n)] = NthWin(n);
        std::string error;
        written = save->Write(error);
      }
      ::_exit(written ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Both writers must have ended before the file is read, or records still to come would look
  // lost.
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WIFEXITED is asked first, because a child ended by a signal has no exit code to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  const SaveFile after(path);
  // The prefixes keep the names apart, so 40 wins from each writer make 80 records.
  EXPECT_EQ(after.Data().levels.size(), 2u * kWins);
  for (const char* prefix : {"A", "B"})
    for (int n = 0; n < kWins; ++n) {
      const auto it = after.Data().levels.find(prefix + std::to_string(n));
      ASSERT_NE(it, after.Data().levels.end()) << prefix << n << " was lost";
      EXPECT_EQ(it->second, NthWin(n)) << prefix << n;
    }
}

/// The id of a process that has ended.
pid_t DeadProcessId() {
  const pid_t pid = ::fork();
  // The child ends at once, but it must also be waited for: until then it keeps its id, and a test
  // for whether the process exists would still find it.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A game killed between writing its temporary file and renaming it leaves the file behind; the
// next start removes it, but never one a running game is writing, nor anything else.
TEST(SaveFile, AStartRemovesTheTemporaryFilesOfEndedWritersOnly) {
  TempFolder dir;
  const std::string dead = std::to_string(DeadProcessId());
  // The test's own process plays the running game.
  const std::string live = std::to_string(::getpid());
  // The flag tells whether the file must outlast the start. What goes is the save's own temporary
  // name followed by the id of an ended process and nothing more. A trailing letter, a missing id,
  // an id of 0, another file's name and a save set aside are all kept.
  const std::vector<std::pair<std::string, bool>> files{
      {"save.json.tmp-" + dead, false},   {"save.json.tmp-" + live, true}, {"save.json.tmp-" + dead + "x", true},
      {"save.json.tmp-", true},           {"save.json.tmp-0", true},       {"other.json.tmp-" + dead, true},
      {"save.json.bad-20240101-000000", true}};
  WriteText(dir / "save.json", SaveToJson(SomeSave()));
  // These must lie there before the SaveFile is built, since building it is what cleans up.
  for (const auto& [name, stays] : files) WriteText(dir / name, "{");

  const SaveFile save(dir / "save.json");
  EXPECT_EQ(save.Data(), SomeSave());
  for (const auto& [name, stays] : files) EXPECT_EQ(fs::exists(dir / name), stays) << name;
}

TEST(OpenSave, FollowsTheCommandLine) {
  TempFolder dir;
  const EnvLookup env = Env({{"XDG_DATA_HOME", dir / "xdg"}});
  {
    // With saving turned off the environment is not followed either: the path stays empty, Write
    // reports success, and the data folder is not made.
    SaveFile none = OpenSave("", true, env);
    EXPECT_FALSE(none.Writes());
    EXPECT_TRUE(none.Path().empty());
    std::string error;
    EXPECT_TRUE(none.Write(error));
    EXPECT_FALSE(fs::exists(dir / "xdg"));
  }
  // A path given on the command line wins over the environment; without one, XDG_DATA_HOME
  // decides.
  EXPECT_EQ(OpenSave(dir / "given.json", false, env).Path(), dir / "given.json");
  EXPECT_EQ(OpenSave("", false, env).Path(), dir / "xdg/barricade/save.json");
  // No path and no variable is not an error: the session runs without writing and the notice says
  // so.
  const SaveFile nowhere = OpenSave("", false, Env({}));
  EXPECT_FALSE(nowhere.Writes());
  EXPECT_NE(nowhere.Notice().find("this session only"), std::string::npos);
}

TEST(WriteFileAtomically, ReplacesTheOldFileAndReportsAFolderItCannotMake) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
  // The second write goes over an existing file, which must neither stop it nor leave old text
  // behind.
  ASSERT_TRUE(WriteFileAtomically(path, "new", error)) << error;
  EXPECT_EQ(ReadAll(path), "new");

  // A plain file stands where the folder would have to be, so making the folder fails whatever
  // rights the user has, root included.
  WriteText(dir / "a-file", "x");
  EXPECT_FALSE(WriteFileAtomically(dir / "a-file/save.json", "data", error));
  EXPECT_NE(error.find("a-file"), std::string::npos) << error;
}

}  // namespace
}  // namespace bc
