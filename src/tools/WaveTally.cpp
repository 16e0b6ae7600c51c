/*
 * Builds a run's per-wave records from engine events. Clones, deaths and removals are noted
 * against creation numbers as they come; the frame's end then gives new zombies their wave, shares
 * out the wall's loss and closes finished waves. That order matters, since a loss is booked to a
 * zombie's wave and a wave may close only once its newcomers are counted in left_. waves_ and
 * left_ grow together and share the index wave - 1.
 */
#include "tools/WaveTally.h"

#include <algorithm>

#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"

namespace bc {

namespace {

constexpr const char* kZombieTag = "zombie";
/// Where a wall loss goes that no zombie can be named for.
constexpr const char* kNobody = "(none at the wall)";

}  // namespace

void WaveTally::OnClone(Engine&, const Template& templ, SceneObject& clone) {
  // A clone tagged as a zombie but lacking the component is filed with the possible weapons. These
  // names are never erased, so a blow from a weapon already removed still finds its template.
  if (!clone.CompareTag(kZombieTag) || !clone.GetComponent<Zombies>()) {
    cloneTemplates_[clone.CreationNumber()] = templ.name;
    return;
  }
  Walker w;
  w.zombie = clone.GetComponent<Zombies>();
  w.templ = templ.name;
  zombies_[clone.CreationNumber()] = std::move(w);
  order_.push_back(clone.CreationNumber());
}

// The killing weapon by its template (Bomb Blast, Bullet Weapon); a weapon placed in the level
// rather than cloned, or none, by the kind of blow.
void WaveTally::OnDeath(Engine&, SceneObject& victim, const DeathCause& cause) {
  auto it = zombies_.find(victim.CreationNumber());
  if (it == zombies_.end()) return;
  const auto weapon = cloneTemplates_.find(cause.weaponId);
  it->second.killedBy = weapon != cloneTemplates_.end() ? weapon->second : std::string(cause.kind);
  // Killed in the frame it came: counted once the frame's end gives it its wave.
  if (it->second.wave != 0) CountKill(it->second);
}

void WaveTally::CountKill(const Walker& w) {
  WaveRecord* wave = WaveOf(w);
  if (!wave) return;
  ++wave->kills;
  ++wave->killsByWeapon[w.killedBy];
}

void WaveTally::OnRemove(Engine&, SceneObject& object) {
  auto it = zombies_.find(object.CreationNumber());
  if (it == zombies_.end() || it->second.gone) return;
  it->second.gone = true;
  // A zombie still at wave 0 was never added to left_, so nothing is taken off; OnFrameEnd sees
  // gone and leaves it out.
  if (it->second.wave >= 1 && it->second.wave <= static_cast<int>(left_.size())) --left_[static_cast<std::size_t>(it->second.wave - 1)];
}

void WaveTally::OnFrameEnd(Engine& engine) {
  now_ = engine.Now();
  const GameManager* gm = GameManager::In(engine);
  const int sending = gm ? gm->current_Wave_Iterations_Starting : 0;
  StartWaves(sending, now_);
  for (long long id : order_) {
    Walker& w = zombies_[id];
    if (w.wave != 0) continue;
    // While sending is 0, zombies go to wave 1; the StartWaves call below makes that record, which
    // is why WaveOf cannot return null here.
    w.wave = std::max(sending, 1);
    StartWaves(w.wave, now_);
    ++WaveOf(w)->zombies;
    if (!w.gone) ++left_[static_cast<std::size_t>(w.wave - 1)];
    if (!w.killedBy.empty()) CountKill(w);
  }
  ShareWallLoss(engine);
  CloseBeatenWaves(gm ? gm->current_Wave_Iterations : 0, now_);
}

void WaveTally::StartWaves(int sending, double now) {
  while (static_cast<int>(waves_.size()) < sending) {
    WaveRecord r;
    r.wave = static_cast<int>(waves_.size()) + 1;
    r.start = now;
    waves_.push_back(std::move(r));
    left_.push_back(0);
  }
}

WaveRecord* WaveTally::WaveOf(const Walker& w) {
  if (w.wave < 1 || w.wave > static_cast<int>(waves_.size())) return nullptr;
  return &waves_[static_cast<std::size_t>(w.wave - 1)];
}

void WaveTally::ShareWallLoss(Engine& engine) {
  if (!wall_) wall_ = engine.FindOne<WallHealth>(true);
  const WallHealth* wall = wall_.Get();
  if (!wall) return;
  const double health = std::max(0.0, static_cast<double>(wall->Health));
  std::vector<Walker*> now, before;
  for (long long id : order_) {
    Walker& w = zombies_[id];
    // The flag still holds the last frame's state, so before must be filled ahead of the update
    // below.
    if (w.attacking) before.push_back(&w);
    const Zombies* z = w.zombie.Get();
    w.attacking = !w.gone && z && z->attack;
    if (w.attacking) now.push_back(&w);
  }
  // Health is floored at 0, so a drop from 3 to -5 is a loss of 3. A rise books nothing and only
  // moves the baseline. A loss of 6 with three dealers gives 2 to the wave of each.
  if (lastHealth_ >= 0.0 && health < lastHealth_) {
    const double loss = lastHealth_ - health;
    const std::vector<Walker*>& dealers = now.empty() ? before : now;
    for (Walker* w : dealers) {
      WaveRecord* wave = WaveOf(*w);
      if (!wave) continue;
      const double share = loss / static_cast<double>(dealers.size());
      wave->wallDamage += share;
      wave->damageByTemplate[w->templ] += share;
    }
    if (dealers.empty() && !waves_.empty()) {
      waves_.back().wallDamage += loss;
      waves_.back().damageByTemplate[kNobody] += loss;
    }
  }
  lastHealth_ = health;
}

// A wave is beaten once all its zombies were sent and none of them is left.
void WaveTally::CloseBeatenWaves(int sent, double now) {
  for (std::size_t k = 0; k < waves_.size(); ++k) {
    WaveRecord& wave = waves_[k];
    // A wave beyond sent may have no zombies left and still be owed more, so a zero in left_ alone
    // does not close it.
    if (wave.beaten || wave.wave > sent || left_[k] > 0) continue;
    wave.beaten = true;
    wave.end = now;
  }
}

std::vector<WaveRecord> WaveTally::Waves() const {
  std::vector<WaveRecord> out = waves_;
  for (WaveRecord& w : out)
    if (!w.beaten) w.end = now_;
  return out;
}

}  // namespace bc
