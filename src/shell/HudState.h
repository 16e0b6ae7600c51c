#pragma once
// What the heads-up display shows, read from the level: the waves (how far the level has come,
// which waves are done, which one is on) and the wall's health, as a fill and a whole number.
// It only reads; the level's own HUD objects keep their values and the shell's bar stands in
// for them on the screen.
#include <string>
#include <vector>

namespace bc {

class Engine;
class SceneObject;

struct HudState {
  bool shown = false;  ///< a level with a controller and a wall is running
  int waves = 0;
  std::vector<bool> waveDone;  ///< the wave's tick is shown
  std::vector<bool> waveLit;   ///< the wave's icon glows
  float waveFill = 0.0f;       ///< 0 … 1 along the level's waves
  std::string waveText;        ///< the level's own wave label ("1/3")
  float wallFill = 0.0f;       ///< 0 … 1 of the bar's maximum
  std::string wallNumber;      ///< the wall's health as a whole number

  /// Reads the running level; `shown` is false when it has no controller or no wall.
  static HudState Read(const Engine& engine);
  /// The level's own HUD objects that the bar stands in for (the wave slider and label, the
  /// wave and tick icons, the wall's bar and both of its texts).
  static std::vector<const SceneObject*> ReplacedObjects(const Engine& engine);
};

/// Health as the player reads it: a whole number that reaches 0 only when the wall has fallen
/// (6.160821 → "7", 0.2 → "1", 0 and below → "0").
std::string WholeHealth(float health);

}  // namespace bc
