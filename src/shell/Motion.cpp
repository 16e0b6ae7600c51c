/*
 * Stores only when badges and blasts appeared and works out scale and offset from their age on
 * request, so nothing has to be advanced per frame. OnClone records, while LabelScale and Shake
 * read; their `now` must be on the clock of engine.Now(). A scene load forgets all of it.
 */
#include "shell/Motion.h"

#include <algorithm>
#include <cmath>

#include "level/GameManager.h"
#include "platform/TextLabel.h"
#include "weapons/Explosion.h"

namespace bc {

float Motion::BadgeScale(double age) {
  if (age >= kBadgeGrow) return 1.0f;
  // Halfway, at 0.125 s, the sum is already 0.3 + 0.35 + 0.35 = 1.
  const double t = std::max(0.0, age) / kBadgeGrow;
  // An ease-out with a little overshoot: 0.3 to about 1.1 and back to 1.
  return static_cast<float>(0.3 + 0.7 * t + 0.35 * std::sin(t * 3.14159265));
}

float Motion::LabelScale(const TextLabel& label, double now) const {
  for (const Badge& b : badges_)
    if (b.label == &label) return BadgeScale(now - b.born);
  return 1.0f;
}

Vec3 Motion::Shake(double now) const {
  const double age = now - lastBlast_;
  if (!shake_ || age < 0.0 || age >= kShakeLength) return Vec3(0.0f);
  const float fade = static_cast<float>(1.0 - age / kShakeLength);
  // Squaring makes the shake die off quickly: at 0.15 s fade is 0.5 and the reach 0.03.
  const float a = kShakeSize * fade * fade;
  return Vec3(a * static_cast<float>(std::sin(age * 83.0)), a * static_cast<float>(std::cos(age * 67.0)), 0.0f);
}

void Motion::OnSceneLoaded(Engine&, int, const std::string&) {
  badges_.clear();
  lastBlast_ = -1e9;
}

void Motion::OnClone(Engine& engine, const Template& templ, SceneObject& clone) {
  if (clone.GetComponent<Explosion>()) lastBlast_ = engine.Now();
  const GameManager* gm = GameManager::In(engine);
  if (!gm || (gm->Cool != &templ && gm->Multi != &templ && gm->Combo != &templ)) return;
  if (const TextLabel* label = clone.GetComponent<TextLabel>()) {
    // Finished badges can go, as LabelScale gives 1 for an unlisted label too.
    std::erase_if(badges_, [&](const Badge& b) { return engine.Now() - b.born >= kBadgeGrow; });
    badges_.push_back({label, engine.Now()});
  }
}

}  // namespace bc
