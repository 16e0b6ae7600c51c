/*
 * Shows the wall's health in two labels and a bar, all fed from the one field Health, which other
 * code may change directly. The first frame resets Health before it fills the displays, and each
 * later frame copies the current value out again, so nobody who changes Health has to announce it.
 */
#include "horde/WallHealth.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

void WallHealth::Describe(ClassBuilder<WallHealth>& c) {
  c.Field("Health", &WallHealth::Health);
  c.Field("healthDecreaseSpeed", &WallHealth::healthDecreaseSpeed).Min(0)
      .Because("below 0 the zombies at the wall would heal it");
  c.Field("healthText", &WallHealth::healthText).Required();
  c.Field("healthText_TM", &WallHealth::healthText_TM).Required();
  c.Field("wallHealthSlider", &WallHealth::wallHealthSlider).Required();
}

void WallHealth::OnFirstFrame() {
  Health = kStartHealth;
  ShowHealthText();
  // The maximum is set only here; later frames move just the value, so the bar shows what is left
  // of the starting health.
  SetMax_WallHealth(Health);
}

void WallHealth::OnFrame() {
  ShowHealthText();
  SetRemainingWall_Health(Health);
}

void WallHealth::SetMax_WallHealth(float maxPower) {
  if (Slider* bar = wallHealthSlider.Get()) {
    bar->SetMaxValue(maxPower);
    bar->SetValue(maxPower);
  }
}

void WallHealth::SetRemainingWall_Health(float power) {
  if (Slider* bar = wallHealthSlider.Get()) bar->SetValue(power);
}

// A display the level leaves unset is simply not shown.
void WallHealth::ShowHealthText() {
  if (TextLabel* label = healthText.Get()) label->text = DecimalText(Health);
  if (TextLabel* label = healthText_TM.Get()) label->text = WholeNumberText(Health);
}

std::string WallHealth::DecimalText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
  char text[32];
  // Very small values switch to an exponent: 0.00001 comes out as "1e-05".
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

std::string WallHealth::WholeNumberText(float value) {
  // Out-of-range and NaN conversions are undefined in C++: saturate, and show NaN as 0.
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return "0";
  // Truncating and clamping are done in double, which holds both 32-bit limits exactly; a float
  // cannot hold the upper one. So 3e9 ends at 2147483647 and the cast below stays in range.
  const double clamped = std::fmin(std::fmax(std::trunc(static_cast<double>(value)), kLow), kHigh);
  return std::to_string(static_cast<std::int32_t>(clamped));
}

}  // namespace bc
