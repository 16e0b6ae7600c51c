#pragma once
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

class Slider;
class TextLabel;

/// The hit points of the wall the zombies beat on, shown as decimal text, as a whole number and
/// as a bar. It sits on the object whose collider is tagged "wall"; the attacking zombies lower
/// `Health` directly and the level controller ends the level once it is 0 or less.
class WallHealth : public Behaviour {
 public:
  /// Every level starts with this much health, whatever the level file holds.
  static constexpr float kStartHealth = 100.0f;

  float Health = kStartHealth;
  float healthDecreaseSpeed = 1.0f;  ///< hit points per second each attacking zombie takes off
  Ref<TextLabel> healthText;         ///< shows Health as decimal text
  Ref<TextLabel> healthText_TM;      ///< shows Health as a whole number
  Ref<Slider> wallHealthSlider;

  void OnFirstFrame() override;
  void OnFrame() override;

  /// The bar's maximum and value both become `maxPower`.
  void SetMax_WallHealth(float maxPower);
  /// The bar's value becomes `power`.
  void SetRemainingWall_Health(float power);

  /// A float as general decimal text: at most 7 significant digits, no trailing zeros
  /// (100 → "100", 99.5 → "99.5").
  static std::string DecimalText(float value);
  /// A float truncated toward zero to a 32-bit whole number (99.7 → "99", −0.3 → "0").
  static std::string WholeNumberText(float value);

  static void Describe(ClassBuilder<WallHealth>& c);

 private:
  void ShowHealthText();
};

}  // namespace bc
