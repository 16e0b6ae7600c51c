#include "shell/SoundCues.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "board/Board.h"
#include "board/Dot.h"
#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"
#include "weapons/Bomb.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"

namespace bc {

std::string_view CueName(Cue cue) {
  static constexpr std::string_view names[kCueCount] = {
      "swap",      "refusedSwap", "clear",        "launchBomb", "launchGrenade", "launchMissile",
      "bullet",    "blastBomb",   "blastGrenade", "blastMissile", "groan",       "zombieDeath",
      "wallHit",   "badge",       "countdown",    "waveStart",  "win",           "lose"};
  return names[static_cast<int>(cue)];
}

namespace {

bool IsClearingEffect(const Engine& engine, const Template& templ) {
  const Board* board = engine.FindOne<Board>();
  if (!board) return false;
  for (TemplateRef effect : {board->destroyEffect_Bomb, board->destroyEffect_Bullet, board->destroyEffect_Granade,
                             board->destroyEffect_Missile})
    if (effect == &templ) return true;
  return false;
}

bool IsBadge(const Engine& engine, const Template& templ) {
  const GameManager* gm = GameManager::In(engine);
  return gm && (gm->Cool == &templ || gm->Multi == &templ || gm->Combo == &templ);
}

/// The launch and blast sounds of a thrown weapon made from `templ`, when it is one of the board's.
std::optional<std::pair<Cue, Cue>> ThrownWeaponCues(const Engine& engine, const Template& templ) {
  const Board* board = engine.FindOne<Board>();
  if (!board) return std::nullopt;
  if (board->Bomb == &templ) return std::pair{Cue::launchBomb, Cue::blastBomb};
  if (board->granade == &templ) return std::pair{Cue::launchGrenade, Cue::blastGrenade};
  if (board->missile == &templ) return std::pair{Cue::launchMissile, Cue::blastMissile};
  return std::nullopt;
}

bool Shown(const Ref<SceneObject>& object) { return object && object->ActiveInHierarchy(); }

}  // namespace

std::vector<CueEvent> SoundCues::TakeCues() {
  std::vector<CueEvent> out;
  out.swap(pending_);
  return out;
}

void SoundCues::Emit(const Engine& engine, Cue cue) {
  const double now = engine.Now();
  // One of each cue per frame: a row of three clears sounds once, not three times at once.
  for (auto it = pending_.rbegin(); it != pending_.rend() && it->time == now; ++it)
    if (it->cue == cue) return;
  pending_.push_back({cue, now});
}

void SoundCues::OnSceneLoaded(Engine&, int, const std::string&) {
  checking_.clear();
  lastHealth_ = -1.0f;
  lastCountdownSecond_ = 0;
  lastGroan_ = lastWallHit_ = -1e9;
  inFlight_.clear();
  lastWaveStarting_ = 0;
}

void SoundCues::OnClone(Engine& engine, const Template& templ, SceneObject& clone) {
  if (clone.GetComponent<Bomb>()) {
    // A thrown weapon the board did not make (a level's own) sounds as a bomb.
    const auto cues = ThrownWeaponCues(engine, templ).value_or(std::pair{Cue::launchBomb, Cue::blastBomb});
    Emit(engine, cues.first);
    inFlight_.push_back({Ref<SceneObject>(&clone), cues.second});
  }
  if (clone.GetComponent<Bullet>()) Emit(engine, Cue::bullet);
  if (clone.GetComponent<Explosion>()) Emit(engine, BlastOf(clone));
  if (clone.GetComponent<Zombies>() && engine.Now() - lastGroan_ >= kGroanGap) {
    lastGroan_ = engine.Now();
    Emit(engine, Cue::groan);
  }
  if (IsClearingEffect(engine, templ)) Emit(engine, Cue::clear);
  if (IsBadge(engine, templ)) Emit(engine, Cue::badge);
}

void SoundCues::OnRemove(Engine& engine, SceneObject& object) {
  if (object.GetComponent<Zombies>()) Emit(engine, Cue::zombieDeath);
  std::erase_if(inFlight_, [&](const InFlight& w) { return !w.weapon || w.weapon.Get() == &object; });
}

// A weapon's hit leaves its blast at the weapon's target in the frame it hits (the weapon goes at
// the frame's end): the blast is that of the weapon in flight whose target is nearest to it.
Cue SoundCues::BlastOf(const SceneObject& explosion) const {
  const Vec3 at = explosion.GetTransform().Position();
  Cue best = Cue::blastBomb;
  float nearest = 2.0f;  // metres: farther than this, the blast is no weapon's we know
  for (const InFlight& w : inFlight_) {
    const Bomb* bomb = w.weapon ? w.weapon->GetComponent<Bomb>() : nullptr;
    if (!bomb) continue;
    const float d = Distance(bomb->target, at);
    if (d < nearest) {
      nearest = d;
      best = w.blast;
    }
  }
  return best;
}

void SoundCues::OnActiveChanged(Engine& engine, SceneObject& object, bool active) {
  const GameManager* gm = GameManager::In(engine);
  if (!gm || !active) return;
  if (gm->Win_UI.Get() == &object) Emit(engine, Cue::win);
  if (gm->Lose_UI.Get() == &object) Emit(engine, Cue::lose);
}

void SoundCues::OnFrameEnd(Engine& engine) {
  WatchSwaps(engine);
  WatchWall(engine);
  WatchCountdown(engine);
  WatchWaves(engine);
}

void SoundCues::WatchWaves(const Engine& engine) {
  const GameManager* gm = GameManager::In(engine);
  if (!gm) return;
  if (gm->current_Wave_Iterations_Starting > lastWaveStarting_) Emit(engine, Cue::waveStart);
  lastWaveStarting_ = gm->current_Wave_Iterations_Starting;
}

// A swipe starts a piece's check of its swap (checkMove) with a partner; the check ends with
// the pair cleared or, when neither is matched, traded back.
void SoundCues::WatchSwaps(const Engine& engine) {
  for (Checking& c : checking_) {
    const Dot* dot = c.dot.Get();
    if (!dot || dot->checkMove) continue;
    const SceneObject* partner = dot->otherDot.Get();
    const Dot* other = partner ? partner->GetComponent<Dot>() : nullptr;
    if (other && !dot->isMatched && !other->isMatched) Emit(engine, Cue::refusedSwap);
  }
  std::erase_if(checking_, [](const Checking& c) { return !c.dot || !c.dot->checkMove; });
  engine.VisitClass<Dot>(false, [&](Dot& dot) {
    if (!dot.checkMove) return true;
    const bool known = std::any_of(checking_.begin(), checking_.end(),
                                   [&](const Checking& c) { return c.dot.Get() == &dot; });
    if (known) return true;
    checking_.push_back({Ref<Dot>(&dot)});
    if (dot.otherDot) Emit(engine, Cue::swap);
    return true;
  });
}

void SoundCues::WatchWall(const Engine& engine) {
  const WallHealth* wall = engine.FindOne<WallHealth>();
  if (!wall) return;
  if (lastHealth_ >= 0.0f && wall->Health < lastHealth_ && engine.Now() - lastWallHit_ >= kWallHitGap) {
    lastWallHit_ = engine.Now();
    Emit(engine, Cue::wallHit);
  }
  lastHealth_ = wall->Health;
}

// The countdown shows for 4 s before each wave; one tick for each whole second left.
void SoundCues::WatchCountdown(const Engine& engine) {
  const GameManager* gm = GameManager::In(engine);
  if (!gm || !Shown(gm->Countdown) || !gm->CountdownStart) {
    lastCountdownSecond_ = 0;
    return;
  }
  const int second = static_cast<int>(std::ceil(gm->CountdownTimer));
  if (second >= 1 && second != lastCountdownSecond_) Emit(engine, Cue::countdown);
  lastCountdownSecond_ = second;
}

}  // namespace bc
