// The shell's menus as boxes to click, and the texts and motions drawn around a level.
#include "shell/ShellMenu.h"

#include <gtest/gtest.h>

#include "shell/Motion.h"

namespace bc {
namespace {

// Most of these tests drive a ShellScreens the way a player would: MenuFor lays out the current
// screen for a window size, MenuHit turns a point into a choice, and ApplyMenuChoice carries it
// out on the same screens. The checks then read the returned action, the current screen and the
// settings in the shared save. Each Menus test runs once for a tall and once for a wide window.
// The plain tests at the end check countdown and clock texts and the badge and shake motions by
// value.
const Vec2 kPortrait(540.0f, 960.0f);
const Vec2 kLandscape(1280.0f, 720.0f);

class Menus : public ::testing::TestWithParam<Vec2> {
 protected:
  // Level1 is recorded with two stars, which leaves Level2 open and Level3 locked. This body runs
  // after progress and screens are built, so the tests count on Progress reading the save when
  // asked.
  Menus() { save.levels["Level1"] = {true, 2, 55.0f}; }
  /// Clicks the middle of the first button whose label starts with `label`.
  ShellAction Click(const std::string& label) {
    // The menu is laid out anew for each click, because the click before it may have changed the
    // screen or a label.
    const Menu menu = MenuFor(screens, GetParam());
    for (const MenuItem& item : menu.items)
      if (item.choice && item.label.rfind(label, 0) == 0) {
        // The choice comes from MenuHit at the box's middle and not from the item itself, so a
        // disabled button fails the test here.
        const auto hit = MenuHit(menu, item.box.Center());
        EXPECT_TRUE(hit) << label << " cannot be clicked";
        return hit ? ApplyMenuChoice(screens, *hit) : ShellAction::None();
      }
    ADD_FAILURE() << "no button " << label << " on " << ScreenName(screens.Current());
    return ShellAction::None();
  }

  // The order of these members matters: progress is built from save, and screens from both.
  SaveData save;
  Progress progress{{"Level1", "Level2", "Level3"}, save};
  ShellScreens screens{progress, save.settings};
};

TEST_P(Menus, EveryButtonLiesInsideTheWindowAndNoTwoOverlap) {
  // The unary plus turns each lambda into a plain function pointer, which gives the list one
  // element type. The four cases are the title, the level grid, the settings and the pause menu.
  for (auto open : {+[](ShellScreens&) {}, +[](ShellScreens& s) { s.ChooseTitle(TitleItem::levels); },
                    +[](ShellScreens& s) { s.ChooseTitle(TitleItem::settings); },
                    +[](ShellScreens& s) { s.PlayLevel(0), s.PauseKey(); }}) {
    ShellScreens screensHere{progress, save.settings};
    open(screensHere);
    const Menu menu = MenuFor(screensHere, GetParam());
    ASSERT_FALSE(menu.items.empty()) << ScreenName(screensHere.Current());
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
      const MenuBox& a = menu.items[i].box;
      EXPECT_GE(a.min.x, 0.0f);
      EXPECT_GE(a.min.y, 0.0f);
      EXPECT_LE(a.min.x + a.size.x, GetParam().x) << menu.items[i].label;
      EXPECT_LE(a.min.y + a.size.y, GetParam().y) << menu.items[i].label;
      for (std::size_t j = i + 1; j < menu.items.size(); ++j) {
        const MenuBox& b = menu.items[j].box;
        // Two boxes are apart when one ends before the other starts on either axis. Touching edges
        // pass: a box from x 0 to 100 and one starting at 100 give 100 <= 100.
        const bool apart = a.min.x + a.size.x <= b.min.x || b.min.x + b.size.x <= a.min.x ||
                           a.min.y + a.size.y <= b.min.y || b.min.y + b.size.y <= a.min.y;
        EXPECT_TRUE(apart) << menu.items[i].label << " overlaps " << menu.items[j].label;
      }
    }
  }
}

TEST_P(Menus, TheLevelGridShowsLocksAndStarsAndALockedTileIgnoresClicks) {
  screens.ChooseTitle(TitleItem::levels);
  const Menu menu = MenuFor(screens, GetParam());
  ASSERT_EQ(menu.items.size(), 4u);  // three tiles and BACK
  EXPECT_EQ(menu.items[0].stars, 2);
  EXPECT_TRUE(menu.items[1].enabled);
  EXPECT_FALSE(menu.items[2].enabled);
  EXPECT_EQ(MenuHit(menu, menu.items[2].box.Center()), std::nullopt);
  EXPECT_EQ(MenuHit(menu, Vec2(1.0f, 1.0f)), std::nullopt) << "the corner is no button";
  // Tile labels count from one and level indices from zero, so the tile "2" loads index 1.
  EXPECT_EQ(Click("2"), ShellAction::Load(1));
}

TEST_P(Menus, SettingsStepVolumesInTenthsAndFlipToggles) {
  screens.ChooseTitle(TitleItem::settings);
  // Click takes the first label that matches, so "-" and "+" reach the effects volume, the first
  // one on the screen.
  for (int i = 0; i < 12; ++i) Click("-");  // more presses than the volume has
  EXPECT_EQ(save.settings.effectsVolume, 0.0f);
  EXPECT_EQ(Click("+"), ShellAction{ShellAction::Kind::settingsChanged});
  EXPECT_FLOAT_EQ(save.settings.effectsVolume, 0.1f);
  Click("Game speed");
  EXPECT_EQ(save.settings.gameSpeed, 2);
  Click("Game speed");
  EXPECT_EQ(save.settings.gameSpeed, 1);
  Click("Mute");
  EXPECT_TRUE(save.settings.mute);
  Click("Hint");
  EXPECT_FALSE(save.settings.hint);
  Click("BACK");
  EXPECT_EQ(screens.Current(), Screen::title);
}

TEST_P(Menus, ThePauseMenuResumesRestartsAndLeavesForTheLevels) {
  screens.PlayLevel(1);
  screens.PauseKey();
  EXPECT_EQ(Click("RESUME"), ShellAction{ShellAction::Kind::resume});
  // RESUME and RESTART both go back to play, so the pause key has to open the menu again before
  // the next click.
  screens.PauseKey();
  EXPECT_EQ(Click("RESTART"), ShellAction::Load(1));
  screens.PauseKey();
  Click("LEVELS");
  EXPECT_EQ(screens.Current(), Screen::levelSelect);
  EXPECT_TRUE(MenuFor(screens, GetParam()).dimBackdrop);
  // BACK from the level grid returns to where it was opened, here the pause menu and not the
  // title.
  Click("BACK");
  EXPECT_EQ(screens.Current(), Screen::pause);
  Click("TITLE");
  EXPECT_EQ(screens.Current(), Screen::title);
}

TEST_P(Menus, NoMenuWhileALevelIsPlayed) {
  screens.PlayLevel(0);
  EXPECT_TRUE(MenuFor(screens, GetParam()).items.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, Menus, ::testing::Values(kPortrait, kLandscape),
                         [](const auto& tp) { return tp.param.x < tp.param.y ? "portrait" : "landscape"; });

TEST(CountdownText, ReadsGetReadyThenThreeTwoOne) {
  // Times round up to whole seconds: 2.5 reads "3" and 0.01 reads "1". Anything above 3 is still
  // GET READY, and a time just past zero stays at "1".
  const std::pair<double, const char*> cases[] = {{4.0, "GET READY"}, {3.01, "GET READY"}, {3.0, "3"}, {2.5, "3"},
                                                  {2.0, "2"},         {1.0, "1"},          {0.01, "1"}, {-0.02, "1"}};
  for (const auto& [left, text] : cases) EXPECT_EQ(CountdownText(left), text) << left;
}

TEST(ClockText, MinutesAndTwoDigitSeconds) {
  EXPECT_EQ(ClockText(0.0), "0:00");
  // Part seconds are dropped: 86.9 becomes 86, which is one minute and 26 seconds.
  EXPECT_EQ(ClockText(86.9), "1:26");
  EXPECT_EQ(ClockText(600.0), "10:00");
  EXPECT_EQ(ClockText(-3.0), "0:00");
}

TEST(Motion, ABadgeGrowsPastItsSizeAndSettlesAtIt) {
  EXPECT_LT(Motion::BadgeScale(0.0), 0.5f);
  float largest = 0.0f;
  for (double t = 0.0; t < Motion::kBadgeGrow; t += 0.01) largest = std::max(largest, Motion::BadgeScale(t));
  EXPECT_GT(largest, 1.0f) << "a little overshoot";
  // The comparison is exact, so the growth must end at 1 itself and not merely close to it.
  EXPECT_EQ(Motion::BadgeScale(Motion::kBadgeGrow), 1.0f);
  EXPECT_EQ(Motion::BadgeScale(5.0), 1.0f);
}

TEST(Motion, NoShakeWithoutABlast) {
  Motion motion;
  EXPECT_EQ(motion.Shake(1.0), Vec3(0.0f));
}

}  // namespace
}  // namespace bc
