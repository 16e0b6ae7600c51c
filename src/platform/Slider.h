#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace bc {

/// A UI bar showing a value between a minimum and a maximum. The value always lies within them:
/// setting it, or moving either limit, clamps it.
class Slider : public Component {
 public:
  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  float Value() const { return value_; }
  /// Clamped to the limits; a value that is not a number leaves the slider as it was.
  void SetValue(float value);
  /// Re-clamps the value; a maximum below the minimum pulls the minimum down with it.
  void SetMaxValue(float maxValue);
  /// Re-clamps the value; a minimum above the maximum pushes the maximum up with it.
  void SetMinValue(float minValue);
  /// Where the value stands between the limits, 0 … 1 (0 when the limits are equal).
  float NormalizedValue() const;

  void OnCreate() override;

  static void Describe(ClassBuilder<Slider>& c);

 private:
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace bc
