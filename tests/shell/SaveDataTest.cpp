#include "shell/SaveData.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

namespace bc {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempFolder;
using test::WriteText;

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
  std::optional<std::string> expected;
};

class SavePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SavePath, FollowsTheDataFolderRules) { EXPECT_EQ(DefaultSavePath(Env(GetParam().env)), GetParam().expected); }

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
  EXPECT_EQ(save->settings.effectsVolume, 1.0f);
  EXPECT_EQ(save->settings.musicVolume, 0.0f);
  EXPECT_EQ(save->settings.gameSpeed, 2);
  EXPECT_EQ(save->settings.hint, Settings{}.hint);
  EXPECT_EQ(save->levels.at("Level1").bestStars, 3);
  EXPECT_EQ(save->levels.at("Level2"), LevelRecord{}) << "a level never won has no best";
}

struct BadSave {
  const char* name;
  const char* text;
  const char* reason;
};

class BadSaveText : public ::testing::TestWithParam<BadSave> {};

TEST_P(BadSaveText, IsRefusedWithItsReason) {
  std::string error;
  EXPECT_FALSE(SaveFromJson(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadSaveText,
    ::testing::Values(BadSave{"truncated", R"({"version": 1, "levels": {"Lev)", "not JSON"},
                      BadSave{"empty", "", "not JSON"},
                      BadSave{"array", "[1, 2]", "not a save"},
                      BadSave{"noVersion", R"({"levels": {}})", "not a save"},
                      BadSave{"newerVersion", R"({"version": 2})", "version 2"},
                      BadSave{"wrongKindSetting", R"({"version": 1, "settings": {"mute": "yes"}})", "wrong kind"},
                      BadSave{"wrongKindRecord", R"({"version": 1, "levels": {"Level1": 3}})", "wrong kind"},
                      BadSave{"levelsNotObject", R"({"version": 1, "levels": [1]})", "wrong kind"},
                      BadSave{"settingsNotObject", R"({"version": 1, "settings": true})", "wrong kind"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(SaveFile, AFirstSessionStartsFreshAndWritesWhatItHolds) {
  TempFolder dir;
  const std::string path = dir / "deep/folder/save.json";
  SaveFile save(path);
  EXPECT_TRUE(save.Notice().empty());
  EXPECT_EQ(save.Data(), SaveData{});
  save.Data() = SomeSave();
  std::string error;
  ASSERT_TRUE(save.Write(error)) << error;

  SaveFile again(path);
  EXPECT_TRUE(again.Notice().empty());
  EXPECT_EQ(again.Data(), SomeSave());
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "deep/folder")) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left beside the save";
}

TEST(SaveFile, ADamagedSaveIsReportedKeptAsideAndReplacedByAFreshOne) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  const std::string damaged = "{\"version\": 1, \"levels\": {\"Level1\": {\"won\": tr";
  WriteText(path, damaged);

  SaveFile save(path);
  ASSERT_FALSE(save.SetAsidePath().empty());
  EXPECT_NE(save.Notice().find(path), std::string::npos) << save.Notice();
  EXPECT_NE(save.Notice().find(save.SetAsidePath()), std::string::npos) << save.Notice();
  EXPECT_EQ(fs::path(save.SetAsidePath()).parent_path(), dir.Path());
  EXPECT_EQ(fs::path(save.SetAsidePath()).filename().string().rfind("save.json.bad-", 0), 0u);
  EXPECT_EQ(ReadAll(save.SetAsidePath()), damaged) << "the damaged file is kept byte for byte";
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(save.Data(), SaveData{});
  EXPECT_TRUE(save.Writes());

  std::string error;
  ASSERT_TRUE(save.Write(error)) << error;
  EXPECT_TRUE(SaveFile(path).Notice().empty());
}

TEST(SaveFile, TwoDamagedSavesInOneSecondAreBothKept) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  WriteText(path, "first");
  const SaveFile one(path);
  WriteText(path, "second");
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
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  SaveFile save(path);
  std::string error;
  EXPECT_FALSE(save.Writes());
  EXPECT_NE(save.Notice().find("without saving"), std::string::npos) << save.Notice();
  EXPECT_TRUE(save.Write(error));
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(ReadAll(path), "damaged");
}

TEST(OpenSave, FollowsTheCommandLine) {
  TempFolder dir;
  const EnvLookup env = Env({{"XDG_DATA_HOME", dir / "xdg"}});
  {
    SaveFile none = OpenSave("", true, env);
    EXPECT_FALSE(none.Writes());
    EXPECT_TRUE(none.Path().empty());
    std::string error;
    EXPECT_TRUE(none.Write(error));
    EXPECT_FALSE(fs::exists(dir / "xdg"));
  }
  EXPECT_EQ(OpenSave(dir / "given.json", false, env).Path(), dir / "given.json");
  EXPECT_EQ(OpenSave("", false, env).Path(), dir / "xdg/barricade/save.json");
  const SaveFile nowhere = OpenSave("", false, Env({}));
  EXPECT_FALSE(nowhere.Writes());
  EXPECT_NE(nowhere.Notice().find("this session only"), std::string::npos);
}

TEST(WriteFileAtomically, ReplacesTheOldFileAndReportsAFolderItCannotMake) {
  TempFolder dir;
  const std::string path = dir / "save.json";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
  ASSERT_TRUE(WriteFileAtomically(path, "new", error)) << error;
  EXPECT_EQ(ReadAll(path), "new");

  WriteText(dir / "a-file", "x");
  EXPECT_FALSE(WriteFileAtomically(dir / "a-file/save.json", "data", error));
  EXPECT_NE(error.find("a-file"), std::string::npos) << error;
}

}  // namespace
}  // namespace bc
