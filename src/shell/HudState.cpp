/*
 * Turns the running level's controller and wall into plain values for a bar to draw, and lists the
 * scene objects that bar replaces. Both entry points look the two up anew on every call and return
 * an empty result when either is absent. Nothing is cached or written back, so the values hold for
 * that moment only.
 */
#include "shell/HudState.h"

#include <algorithm>
#include <cmath>

#include "horde/WallHealth.h"
#include "level/GameManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

namespace {

bool Shown(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }

// The state name is matched in lower case and at any position, so "WaveGlow" counts; no animator
// means no glow.
bool Glows(const Ref<SceneObject>& o) {
  const Animator* a = o ? o->GetComponent<Animator>() : nullptr;
  if (!a) return false;
  std::string state = a->CurrentState();
  std::transform(state.begin(), state.end(), state.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return state.find("glow") != std::string::npos;
}

template <class T>
const SceneObject* ObjectOf(const Ref<T>& r) {
  return r ? r->Object() : nullptr;
}

}  // namespace

std::string WholeHealth(float health) {
  // The negated test also sends NaN to "0", and the cap at 1e9 keeps infinity within the integer
  // cast's range.
  if (!(health > 0.0f)) return "0";
  return std::to_string(static_cast<long long>(std::ceil(std::min(health, 1e9f))));
}

HudState HudState::Read(const Engine& engine) {
  HudState h;
  const GameManager* gm = GameManager::In(engine);
  const WallHealth* wall = engine.FindOne<WallHealth>();
  if (!gm || !wall) return h;
  h.shown = true;
  // The larger count wins: 3 iterations with 2 ticks give 3 waves, the last with waveDone false.
  h.waves = std::max<int>(gm->MaxWave_Iterations, static_cast<int>(gm->tickIcons.size()));
  for (int k = 0; k < h.waves; ++k) {
    const auto i = static_cast<std::size_t>(k);
    h.waveDone.push_back(i < gm->tickIcons.size() && Shown(gm->tickIcons[i]));
    h.waveLit.push_back(i < gm->glowIcons.size() && Glows(gm->glowIcons[i]));
  }
  h.waveFill = gm->waveSlider ? gm->waveSlider->NormalizedValue() : 0.0f;
  h.waveText = gm->healthText_TM ? gm->healthText_TM->text : std::string();
  const Slider* bar = wall->wallHealthSlider.Get();
  // Without a slider, or with a maximum of 0, the starting health serves as divisor.
  const float max = bar && bar->MaxValue() > 0.0f ? bar->MaxValue() : WallHealth::kStartHealth;
  h.wallFill = std::clamp(wall->Health / max, 0.0f, 1.0f);
  h.wallNumber = WholeHealth(wall->Health);
  return h;
}

std::vector<const SceneObject*> HudState::ReplacedObjects(const Engine& engine) {
  std::vector<const SceneObject*> out;
  const GameManager* gm = GameManager::In(engine);
  const WallHealth* wall = engine.FindOne<WallHealth>();
  if (!gm || !wall) return out;
  out = {ObjectOf(gm->waveSlider), ObjectOf(gm->healthText_TM), ObjectOf(wall->wallHealthSlider),
         ObjectOf(wall->healthText), ObjectOf(wall->healthText_TM)};
  for (const auto& icons : {gm->tickIcons, gm->glowIcons})
    for (const Ref<SceneObject>& icon : icons) out.push_back(icon.Get());
  // Unset references arrive as null and are dropped here.
  std::erase(out, nullptr);
  return out;
}

}  // namespace bc
