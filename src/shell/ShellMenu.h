#pragma once
// Where the shell's screens put their buttons, and what pressing each one does. Pure layout in
// window coordinates (origin top left), so the drawing and the hit test read the same boxes and
// tests can press buttons without a window.
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "shell/ShellScreens.h"

namespace bc {

struct MenuBox {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  Vec2 Center() const { return min + size * 0.5f; }
};

/// What a menu button does when clicked.
struct MenuChoice {
  enum class Kind { title, level, pause, settingDown, settingUp, back };
  Kind kind = Kind::back;
  int value = 0;  ///< the TitleItem, level index, PauseItem or SettingId
  bool operator==(const MenuChoice&) const = default;
};

struct MenuItem {
  MenuBox box;
  std::string label;
  std::optional<MenuChoice> choice;  ///< none: a line of text, not a button
  bool enabled = true;               ///< a locked level's tile is drawn greyed and ignores clicks
  int stars = -1;                    ///< a level tile's best stars (0–3); -1: not a tile
};

/// One screen's heading and items.
struct Menu {
  std::string heading;
  std::vector<MenuItem> items;
  bool dimBackdrop = true;  ///< darken the game behind the menu
};

/// The menu of the current screen for a window of this size; empty (no items) while a level
/// is played or its end screen is up.
Menu MenuFor(const ShellScreens& screens, Vec2 windowSize);

/// The enabled button at a point, if any.
std::optional<MenuChoice> MenuHit(const Menu& menu, Vec2 point);

/// Carries a clicked choice out on the screens.
ShellAction ApplyMenuChoice(ShellScreens& screens, const MenuChoice& choice);

/// What the countdown before a wave reads with `timeLeft` of its 4 s to go: GET READY in its
/// first second, then 3, 2 and 1.
std::string CountdownText(double timeLeft);

/// "1:07": minutes and seconds of a level's time.
std::string ClockText(double seconds);

}  // namespace bc
