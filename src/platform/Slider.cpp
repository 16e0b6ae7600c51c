/*
 * Keeps a slider's value within its limits by passing changes through SetValue, including the
 * designer's value on creation. When one limit crosses the other, the other moves along, so the
 * range is never inverted by a setter.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

namespace bc {

void Slider::Describe(ClassBuilder<Slider>& c) {
  c.Field("minValue", &Slider::minValue_);
  c.Field("maxValue", &Slider::maxValue_);
  c.Field("value", &Slider::value_);
  c.Validate([](const Slider& s, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
    if (s.minValue_ > s.maxValue_) problems.push_back("maxValue: must not be below minValue");
  });
}

// Designer values are clamped once they are all set.
void Slider::OnCreate() { SetValue(value_); }

void Slider::SetValue(float value) {
  // NaN fails every comparison, so clamp would let it through into value_.
  if (std::isnan(value)) return;
  value_ = std::clamp(value, minValue_, maxValue_);
}

void Slider::SetMaxValue(float maxValue) {
  if (std::isnan(maxValue)) return;
  maxValue_ = maxValue;
  // This precedes the clamp because std::clamp needs ordered limits: limits 2 to 10 with a new
  // maximum of 1 become 1 to 1.
  minValue_ = std::min(minValue_, maxValue_);
  SetValue(value_);
}

void Slider::SetMinValue(float minValue) {
  if (std::isnan(minValue)) return;
  minValue_ = minValue;
  maxValue_ = std::max(maxValue_, minValue_);
  SetValue(value_);
}

float Slider::NormalizedValue() const {
  const float range = maxValue_ - minValue_;
  return range > 0.0f ? (value_ - minValue_) / range : 0.0f;
}

}  // namespace bc
