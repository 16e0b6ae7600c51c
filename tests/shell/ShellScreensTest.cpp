/*
 * Walks the menus through their public calls and checks, after a step, the ShellAction handed back
 * for the caller to carry out and the screen now current. A Load result is only an order: the
 * tests load no scene, but report a finished load with LevelStarted and the end of play with
 * LevelEnded. One SaveData is shared: progress works out locks from its wins and the screens write
 * settings into it, so tests prepare and inspect the save directly.
 */
#include "shell/ShellScreens.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace bc {
namespace {

using Kind = ShellAction::Kind;

// Members are built in declaration order, and progress and screens are handed parts of what stands
// above them, so save must stay first and screens last. The constructor body runs after all three
// exist; a win written there still opens the second level, because locks are worked out from the
// save when asked.
class Screens : public ::testing::Test {
 protected:
  Screens() { save.levels["Level1"] = {true, 2, 55.0f}; }  // the first level won: the second is open
  /// The level `index` is being played, as after choosing it and its scene loading.
  void Playing(int index) {
    screens.ChooseTitle(TitleItem::levels);
    // ASSERT_EQ leaves only this helper on failure, not the test that called it, so later
    // expectations of that test may fail as a consequence.
    ASSERT_EQ(screens.ChooseLevel(index), ShellAction::Load(index));
    screens.LevelStarted(index);
  }

  SaveData save;
  Progress progress{{"Level1", "Level2", "Level3"}, save};
  ShellScreens screens{progress, save.settings};
};

TEST_F(Screens, TheTitleComesFirstAndRunsNoGameFrames) {
  EXPECT_EQ(screens.Current(), Screen::title);
  EXPECT_FALSE(screens.GameRuns());
  EXPECT_EQ(screens.PauseKey(), ShellAction::None());
  EXPECT_EQ(screens.Back(), ShellAction::None());
  EXPECT_EQ(screens.Current(), Screen::title);
}

TEST_F(Screens, PlayContinuesAtTheFirstUnbeatenLevel) {
  // Level1 is won and Level2 is not, so the index to continue at is 1. The screen is playing at
  // once, before any LevelStarted call.
  EXPECT_EQ(screens.ChooseTitle(TitleItem::play), ShellAction::Load(1));
  EXPECT_EQ(screens.Current(), Screen::playing);
  EXPECT_TRUE(screens.GameRuns());
  EXPECT_EQ(screens.CurrentLevel(), 1);
}

TEST_F(Screens, QuitAsksTheGameToClose) {
  EXPECT_EQ(screens.ChooseTitle(TitleItem::quit).kind, Kind::quit);
}

TEST_F(Screens, TheLevelSelectShowsLocksAndBestsAndRefusesALockedLevel) {
  screens.ChooseTitle(TitleItem::levels);
  ASSERT_EQ(screens.Current(), Screen::levelSelect);
  const std::vector<LevelTile> tiles = screens.LevelTiles();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].name, "Level1");
  EXPECT_FALSE(tiles[0].locked);
  EXPECT_TRUE(tiles[0].won);
  EXPECT_EQ(tiles[0].bestStars, 2);
  EXPECT_EQ(tiles[0].bestWallHealth, 55.0f);
  EXPECT_FALSE(tiles[1].locked);
  EXPECT_FALSE(tiles[1].won);
  EXPECT_TRUE(tiles[2].locked);

  // Index 2 is in the list but locked, because Level2 has no win; index 7 lies past the three
  // levels. Both are refused alike and the select screen stays.
  EXPECT_EQ(screens.ChooseLevel(2), ShellAction::None());
  EXPECT_EQ(screens.ChooseLevel(7), ShellAction::None());
  EXPECT_EQ(screens.Current(), Screen::levelSelect);
  EXPECT_EQ(screens.Back(), ShellAction::None());
  EXPECT_EQ(screens.Current(), Screen::title);
}

TEST_F(Screens, ChoicesOfAnotherScreenAreIgnored) {
  EXPECT_EQ(screens.ChooseLevel(0), ShellAction::None());
  EXPECT_EQ(screens.ChoosePause(PauseItem::restart), ShellAction::None());
  EXPECT_EQ(screens.ChangeSetting(SettingId::mute, 1.0f), ShellAction::None());
  EXPECT_FALSE(save.settings.mute);
  Playing(0);
  EXPECT_EQ(screens.ChooseTitle(TitleItem::quit), ShellAction::None());
}

TEST_F(Screens, PauseStopsTheGameAndResumeStartsItAgain) {
  Playing(0);
  EXPECT_EQ(screens.PauseKey(), ShellAction::None());
  EXPECT_EQ(screens.Current(), Screen::pause);
  EXPECT_FALSE(screens.GameRuns());
  EXPECT_EQ(screens.ChoosePause(PauseItem::resume).kind, Kind::resume);
  EXPECT_EQ(screens.Current(), Screen::playing);
  screens.PauseKey();
  EXPECT_EQ(screens.PauseKey().kind, Kind::resume) << "the pause key again resumes";
  EXPECT_TRUE(screens.GameRuns());
}

TEST_F(Screens, RestartLoadsTheLevelAgain) {
  Playing(1);
  screens.PauseKey();
  EXPECT_EQ(screens.ChoosePause(PauseItem::restart), ShellAction::Load(1));
  EXPECT_EQ(screens.Current(), Screen::playing);
}

TEST_F(Screens, TitleFromThePauseMenuLeavesTheLevelStoodStill) {
  Playing(1);
  screens.PauseKey();
  EXPECT_EQ(screens.ChoosePause(PauseItem::title), ShellAction::None()) << "nothing is loaded or quit";
  EXPECT_EQ(screens.Current(), Screen::title);
  EXPECT_FALSE(screens.GameRuns());
  EXPECT_EQ(screens.PauseKey(), ShellAction::None()) << "the title has nothing to go back to";
  EXPECT_EQ(screens.Back(), ShellAction::None());
  EXPECT_EQ(screens.Current(), Screen::title);
  // Here ContinueIndex gives 1, the very level that stands paused, yet it is loaded anew rather
  // than resumed.
  EXPECT_EQ(screens.ChooseTitle(TitleItem::play), ShellAction::Load(progress.ContinueIndex())) << "PLAY starts a level again";
  EXPECT_EQ(screens.Current(), Screen::playing);
}

// The title's screens are drawn over the turning scene, never over a level stood still behind
// them; the pause menu and what it opens are drawn over the level.
TEST_F(Screens, OnlyTheTitleAndWhatItOpensStandApartFromTheLevel) {
  const struct {
    const char* path;
    std::vector<std::function<void(ShellScreens&)>> steps;
    bool overTitle;
  } cases[] = {
      {"the first title", {}, true},
      {"levels from the title", {[](ShellScreens& s) { s.ChooseTitle(TitleItem::levels); }}, true},
      {"settings from the title", {[](ShellScreens& s) { s.ChooseTitle(TitleItem::settings); }}, true},
      {"a level played", {[](ShellScreens& s) { s.PlayLevel(1); }}, false},
      {"its pause menu", {[](ShellScreens& s) { s.PlayLevel(1); }, [](ShellScreens& s) { s.PauseKey(); }}, false},
      {"settings from the pause menu",
       {[](ShellScreens& s) { s.PlayLevel(1); }, [](ShellScreens& s) { s.PauseKey(); },
        [](ShellScreens& s) { s.ChoosePause(PauseItem::settings); }},
       false},
      {"levels from the pause menu",
       {[](ShellScreens& s) { s.PlayLevel(1); }, [](ShellScreens& s) { s.PauseKey(); },
        [](ShellScreens& s) { s.ChoosePause(PauseItem::levels); }},
       false},
      {"TITLE from the pause menu",
       {[](ShellScreens& s) { s.PlayLevel(1); }, [](ShellScreens& s) { s.PauseKey(); },
        [](ShellScreens& s) { s.ChoosePause(PauseItem::title); }},
       true},
      {"levels from that title",
       {[](ShellScreens& s) { s.PlayLevel(1); }, [](ShellScreens& s) { s.PauseKey(); },
        [](ShellScreens& s) { s.ChoosePause(PauseItem::title); }, [](ShellScreens& s) { s.ChooseTitle(TitleItem::levels); }},
       true},
  };
  for (const auto& c : cases) {
    // Every case gets its own empty save, so nothing carries over between paths. In an empty save
    // index 1 is locked, yet the cases expect PlayLevel(1) to start it: unlike ChooseLevel, it
    // does not refuse a locked level.
    SaveData fresh;
    Progress p{{"Level1", "Level2", "Level3"}, fresh};
    ShellScreens s{p, fresh.settings};
    for (const auto& step : c.steps) step(s);
    EXPECT_EQ(s.OverTitle(), c.overTitle) << c.path;
  }
}

TEST_F(Screens, SettingsAndLevelsFromThePauseMenuGoBackToIt) {
  Playing(0);
  screens.PauseKey();
  screens.ChoosePause(PauseItem::settings);
  EXPECT_EQ(screens.Current(), Screen::settings);
  EXPECT_FALSE(screens.GameRuns());
  // The pause key acts as a step back here: it closes the settings and returns to the pause menu,
  // so no resume action is given.
  EXPECT_EQ(screens.PauseKey(), ShellAction::None());
  EXPECT_EQ(screens.Current(), Screen::pause);
  screens.ChoosePause(PauseItem::levels);
  EXPECT_EQ(screens.Current(), Screen::levelSelect);
  EXPECT_EQ(screens.ChooseLevel(1), ShellAction::Load(1));
  EXPECT_EQ(screens.Current(), Screen::playing);
  EXPECT_EQ(screens.Back(), ShellAction::None()) << "a new level leaves no menu to go back to";
}

TEST_F(Screens, SettingsChangeTheSaveAndStayInRange) {
  screens.ChooseTitle(TitleItem::settings);
  struct Change {
    SettingId id;
    float value;
    float expected;
  };
  // The changes run in order on one save, so the comparison after the loop sees the last value of
  // each setting. Volumes are held to 0..1 and game speed to 1..2: effects go to 0.3, then 4.0
  // becomes 1.0; speed 7.0 becomes 2.0, then 0.0 becomes 1.0. Flags travel as floats too, 1.0 for
  // on and 0.0 for off.
  for (const Change& c : {Change{SettingId::effectsVolume, 0.3f, 0.3f}, Change{SettingId::effectsVolume, 4.0f, 1.0f},
                          Change{SettingId::musicVolume, -1.0f, 0.0f}, Change{SettingId::mute, 1.0f, 1.0f},
                          Change{SettingId::gameSpeed, 2.0f, 2.0f}, Change{SettingId::gameSpeed, 7.0f, 2.0f},
                          Change{SettingId::gameSpeed, 0.0f, 1.0f}, Change{SettingId::hint, 0.0f, 0.0f},
                          Change{SettingId::screenShake, 0.0f, 0.0f}, Change{SettingId::overlayKeyHint, 0.0f, 0.0f}}) {
    EXPECT_EQ(screens.ChangeSetting(c.id, c.value).kind, Kind::settingsChanged);
    EXPECT_EQ(screens.SettingValue(c.id), c.expected) << static_cast<int>(c.id) << " set to " << c.value;
  }
  EXPECT_EQ(save.settings, (Settings{1.0f, 0.0f, true, 1, false, false, false}));
  screens.Back();
  EXPECT_EQ(screens.Current(), Screen::title);
}

TEST_F(Screens, TheEndScreenShowsStarsTimeAndANewBestOnlyWhenOneIsBeaten) {
  Playing(0);
  screens.LevelEnded({true, 90.0f, 81.5}, {3, true, true, false, false});
  EXPECT_EQ(screens.Current(), Screen::levelEnd);
  EXPECT_TRUE(screens.GameRuns()) << "the level's own end screen still animates";
  ASSERT_TRUE(screens.EndInfo());
  EXPECT_EQ(screens.EndInfo()->stars, 3);
  EXPECT_EQ(screens.EndInfo()->time, 81.5);
  EXPECT_TRUE(screens.EndInfo()->newBest);
  EXPECT_TRUE(screens.EndInfo()->dimBackdrop);

  screens.LevelStarted(1);  // the level's own Next button
  EXPECT_EQ(screens.Current(), Screen::playing);
  EXPECT_FALSE(screens.EndInfo());
  // Unlike the first result, this one has its last two flags set, while the two flags after the
  // stars are true in both. Those two alone therefore do not decide newBest; a first win cancels
  // it.
  screens.LevelEnded({true, 20.0f, 60.0}, {1, true, true, true, true});
  EXPECT_FALSE(screens.EndInfo()->newBest) << "a first win beats no earlier best";
  screens.LevelStarted(1);
  screens.LevelEnded({false, 0.0f, 30.0}, {0, false, false, false, false});
  EXPECT_FALSE(screens.EndInfo()->won);
  EXPECT_EQ(screens.EndInfo()->stars, 0);
}

TEST_F(Screens, TheEndScreenCanBePausedForTheLevelsMenu) {
  Playing(0);
  screens.LevelEnded({true, 90.0f, 81.5}, {3, true, true, false, false});
  screens.PauseKey();
  EXPECT_EQ(screens.Current(), Screen::pause);
  EXPECT_EQ(screens.ChoosePause(PauseItem::resume).kind, Kind::resume);
  // Resuming goes back to the screen the pause was opened from, which is the end screen here and
  // not playing.
  EXPECT_EQ(screens.Current(), Screen::levelEnd);
}

TEST_F(Screens, ASceneLoadedBehindTheTitleLeavesTheMenusAlone) {
  // From the end screen LevelStarted leads to playing, but a start reported while the title is up
  // must change nothing.
  screens.LevelStarted(0);
  EXPECT_EQ(screens.Current(), Screen::title);
  EXPECT_FALSE(screens.GameRuns());
}

}  // namespace
}  // namespace bc
