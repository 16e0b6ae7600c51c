/*
 * Turns the shell's current screen into labelled boxes, finds the box under a point, and carries
 * that box's choice back to the screens. MenuFor picks a builder by screen, MenuHit returns the
 * choice stored in the item it hits, and ApplyMenuChoice casts the choice's integer back to the
 * enum its kind implies. Nothing is kept between calls: positions come from the window size, and
 * setting values and level tiles from ShellScreens, so a menu has to be built again after a resize
 * or a change.
 */
#include "shell/ShellMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bc {

namespace {

constexpr float kVolumeStep = 0.1f;

/// A column of buttons under a heading, sized by the window's narrower side.
class Column {
 public:
  // The unit is the width of the largest 9:16 area that fits the window: 1920x1080 gives min(1920,
  // 607.5) = 607.5, and 1080x1920 gives 1080. This bounds the column's height too: five default
  // buttons advance it by 0.845 units, at most about 0.48 of the window height, which fits below
  // the start at 0.3.
  explicit Column(Vec2 window) : window_(window), unit_(std::min(window.x, window.y * 0.5625f)) {
    y_ = window.y * 0.3f;
  }
  float Unit() const { return unit_; }
  // Centres the box in the whole window and moves the cursor down by 1.3 box heights, leaving a
  // gap of 0.3 heights. The order of calls is thus the order from top to bottom.
  MenuBox Next(float widthShare = 0.7f, float heightShare = 0.13f) {
    const Vec2 size(unit_ * widthShare, unit_ * heightShare);
    const MenuBox box{Vec2((window_.x - size.x) * 0.5f, y_), size};
    y_ += size.y * 1.3f;
    return box;
  }
  void Skip(float share) { y_ += unit_ * share; }
  float Y() const { return y_; }
  void SetY(float y) { y_ = y; }

 private:
  Vec2 window_;
  float unit_;
  float y_;
};

MenuItem Button(MenuBox box, std::string label, MenuChoice::Kind kind, int value) {
  return {box, std::move(label), MenuChoice{kind, value}};
}

// Rounds instead of truncating, so that a product a hair under a whole number does not show one
// percent less.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + " %"; }
std::string OnOff(float v) { return v >= 0.5f ? "on" : "off"; }

Menu TitleMenu(Vec2 window) {
  Menu m{"BARRICADE", {}, false};
  Column c(window);
  using K = MenuChoice::Kind;
  m.items.push_back(Button(c.Next(), "PLAY", K::title, static_cast<int>(TitleItem::play)));
  m.items.push_back(Button(c.Next(), "LEVELS", K::title, static_cast<int>(TitleItem::levels)));
  m.items.push_back(Button(c.Next(), "SETTINGS", K::title, static_cast<int>(TitleItem::settings)));
  m.items.push_back(Button(c.Next(), "QUIT", K::title, static_cast<int>(TitleItem::quit)));
  return m;
}

Menu PauseMenu(Vec2 window) {
  Menu m{"PAUSED", {}, true};
  Column c(window);
  using K = MenuChoice::Kind;
  m.items.push_back(Button(c.Next(), "RESUME", K::pause, static_cast<int>(PauseItem::resume)));
  m.items.push_back(Button(c.Next(), "RESTART", K::pause, static_cast<int>(PauseItem::restart)));
  m.items.push_back(Button(c.Next(), "SETTINGS", K::pause, static_cast<int>(PauseItem::settings)));
  m.items.push_back(Button(c.Next(), "LEVELS", K::pause, static_cast<int>(PauseItem::levels)));
  m.items.push_back(Button(c.Next(), "TITLE", K::pause, static_cast<int>(PauseItem::title)));
  return m;
}

Menu LevelSelect(const ShellScreens& screens, Vec2 window) {
  Menu m{"LEVELS", {}, true};
  Column c(window);
  constexpr int kColumns = 3;
  // Three tiles and two gaps take 3 * 0.24 + 2 * 0.05 = 0.82 units, and `left` centres that block
  // in the window.
  const float side = c.Unit() * 0.24f, gap = c.Unit() * 0.05f;
  const float left = (window.x - (side * kColumns + gap * (kColumns - 1))) * 0.5f;
  const std::vector<LevelTile> tiles = screens.LevelTiles();
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const MenuBox box{Vec2(left + static_cast<float>(col) * (side + gap), c.Y() + static_cast<float>(row) * (side + gap)),
                      Vec2(side)};
    // The label counts from 1, while the choice carries the index from 0 that ChooseLevel expects.
    // A locked tile keeps its choice too; its cleared `enabled` is what makes MenuHit pass over
    // it.
    MenuItem tile = Button(box, std::to_string(tiles[i].index + 1), MenuChoice::Kind::level, tiles[i].index);
    tile.enabled = !tiles[i].locked;
    tile.stars = tiles[i].bestStars;
    m.items.push_back(tile);
  }
  // Rounds up so that a part-filled row counts: 7 tiles give (7 + 2) / 3 = 3 rows. The cursor has
  // stood still while the tiles were placed, so it must be moved below them before BACK is.
  const int rows = (static_cast<int>(tiles.size()) + kColumns - 1) / kColumns;
  c.SetY(c.Y() + static_cast<float>(rows) * (side + gap) + gap);
  m.items.push_back(Button(c.Next(0.5f), "BACK", MenuChoice::Kind::back, 0));
  return m;
}

Menu SettingsMenu(const ShellScreens& screens, Vec2 window) {
  Menu m{"SETTINGS", {}, true};
  Column c(window);
  // Starts higher than the other menus because seven rows and BACK need more height.
  c.SetY(window.y * 0.22f);
  using K = MenuChoice::Kind;
  struct Row {
    SettingId id;
    const char* name;
    bool volume;
  };
  static constexpr Row rows[] = {
      {SettingId::effectsVolume, "Effects", true}, {SettingId::musicVolume, "Music", true},
      {SettingId::mute, "Mute", false},            {SettingId::gameSpeed, "Game speed", false},
      {SettingId::hint, "Hint", false},            {SettingId::screenShake, "Screen shake", false},
      {SettingId::overlayKeyHint, "Overlay key hint", false},
  };
  for (const Row& r : rows) {
    const MenuBox line = c.Next(0.85f, 0.1f);
    const float v = screens.SettingValue(r.id);
    const int id = static_cast<int>(r.id);
    if (r.volume) {
      // The square buttons are as wide as the row is high. Measured from the right edge in those
      // widths, + covers 1.0 to 0, - covers 2.2 to 1.2 and the text ends at 2.4, so gaps of 0.2
      // remain. The text has no choice and cannot be clicked.
      const float button = line.size.y;
      m.items.push_back({{line.min, Vec2(line.size.x - 2.4f * button, line.size.y)},
                         std::string(r.name) + "  " + Percent(v), std::nullopt});
      m.items.push_back(Button({Vec2(line.min.x + line.size.x - 2.2f * button, line.min.y), Vec2(button)}, "-",
                               K::settingDown, id));
      m.items.push_back(Button({Vec2(line.min.x + line.size.x - button, line.min.y), Vec2(button)}, "+",
                               K::settingUp, id));
    } else {
      // The whole row is one button here. It sends settingUp, but ApplyMenuChoice flips these
      // settings whatever the direction.
      const std::string value = r.id == SettingId::gameSpeed ? (v >= 1.5f ? "2x" : "1x") : OnOff(v);
      m.items.push_back(Button(line, std::string(r.name) + ": " + value, K::settingUp, id));
    }
  }
  c.Skip(0.03f);
  m.items.push_back(Button(c.Next(0.5f), "BACK", K::back, 0));
  return m;
}

bool IsToggle(SettingId id) { return id != SettingId::effectsVolume && id != SettingId::musicVolume; }

}  // namespace

Menu MenuFor(const ShellScreens& screens, Vec2 window) {
  switch (screens.Current()) {
    case Screen::title: return TitleMenu(window);
    case Screen::levelSelect: return LevelSelect(screens, window);
    case Screen::settings: return SettingsMenu(screens, window);
    case Screen::pause: return PauseMenu(window);
    case Screen::playing:
    case Screen::levelEnd: return {};
  }
  return {};
}

// Searches from the back and skips text lines and disabled items, so these do not block a button
// beneath them. Boxes include their edges, so a point on an edge shared by two buttons goes to the
// later one.
std::optional<MenuChoice> MenuHit(const Menu& menu, Vec2 point) {
  // Later items lie on top.
  for (auto it = menu.items.rbegin(); it != menu.items.rend(); ++it)
    if (it->choice && it->enabled && it->box.Contains(point)) return it->choice;
  return std::nullopt;
}

ShellAction ApplyMenuChoice(ShellScreens& screens, const MenuChoice& choice) {
  using K = MenuChoice::Kind;
  switch (choice.kind) {
    case K::title: return screens.ChooseTitle(static_cast<TitleItem>(choice.value));
    case K::level: return screens.ChooseLevel(choice.value);
    case K::pause: return screens.ChoosePause(static_cast<PauseItem>(choice.value));
    case K::back: return screens.Back();
    case K::settingDown:
    case K::settingUp: {
      const auto id = static_cast<SettingId>(choice.value);
      const float now = screens.SettingValue(id);
      // Must come before the IsToggle test, which is true for the speed as well: a speed of 1
      // would there count as "on" and be sent as 0, which ChangeSetting turns back into 1, so 2x
      // could never be reached.
      if (id == SettingId::gameSpeed) return screens.ChangeSetting(id, now >= 1.5f ? 1.0f : 2.0f);
      if (IsToggle(id)) return screens.ChangeSetting(id, now >= 0.5f ? 0.0f : 1.0f);
      // The ends need no check here, since ChangeSetting clamps: + at 1.0 sends 1.1 and the volume
      // stays at 1.0.
      const float step = choice.kind == K::settingUp ? kVolumeStep : -kVolumeStep;
      // Whole tenths, so ten presses from full reach silence exactly.
      return screens.ChangeSetting(id, std::round((now + step) * 10.0f) / 10.0f);
    }
  }
  return ShellAction::None();
}

// Rounds up, so a digit stands for the second that is running out: 2.4 reads 3, and 3.0 itself
// already reads 3 and not GET READY. The clamp keeps 1 on show when the time reaches 0 or drops
// below.
std::string CountdownText(double timeLeft) {
  if (timeLeft > 3.0) return "GET READY";
  return std::to_string(std::clamp(static_cast<int>(std::ceil(timeLeft)), 1, 3));
}

std::string ClockText(double seconds) {
  // Drops the fraction, so 67.9 reads 1:07, and shows a negative time as 0:00. Minutes do not roll
  // over into hours: 3600 reads 60:00.
  const int whole = std::max(0, static_cast<int>(std::floor(seconds)));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

}  // namespace bc
