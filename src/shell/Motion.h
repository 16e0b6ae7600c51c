#pragma once
// The small motions drawn around the game: badges scale in, blasts shake the view. Drawing only:
// it watches the engine (clones, game time) and never writes to the scene.
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace bc {

class TextLabel;

class Motion : public EngineObserver {
 public:
  /// Seconds a badge takes to grow to its size, and a shake to die away.
  static constexpr double kBadgeGrow = 0.25;
  static constexpr double kShakeLength = 0.3;
  /// The shake's largest move of the view, in metres.
  static constexpr float kShakeSize = 0.12f;

  /// A label's scale now: a badge grows from small with a slight overshoot; others are 1.
  float LabelScale(const TextLabel& label, double now) const;
  /// The view's offset now (zero when no blast is recent or shaking is off).
  Vec3 Shake(double now) const;
  void SetShakeEnabled(bool on) { shake_ = on; }

  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnClone(Engine&, const Template&, SceneObject& clone) override;

  /// The scale of a badge `age` seconds old.
  static float BadgeScale(double age);

 private:
  struct Badge {
    const TextLabel* label;
    double born;
  };
  std::vector<Badge> badges_;
  double lastBlast_ = -1e9;
  bool shake_ = true;
};

}  // namespace bc
