#include "tools/RunSummary.h"

#include <algorithm>
#include <iomanip>

#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"

namespace bc {

namespace {

bool Shown(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }

const GameManager* Controller(const Engine& engine) { return engine.FindOne<GameManager>(); }

// A tick icon shows for every wave that was beaten.
int ShownTicks(const GameManager& gm) {
  int n = 0;
  for (const Ref<SceneObject>& tick : gm.tickIcons) n += Shown(tick) ? 1 : 0;
  return n;
}

bool IsBadge(const Engine& engine, const Template& templ) {
  const GameManager* gm = Controller(engine);
  return gm && (&templ == gm->Cool || &templ == gm->Multi || &templ == gm->Combo);
}

}  // namespace

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::won: return "won";
    case Outcome::lost: return "lost";
    case Outcome::running: break;
  }
  return "still running";
}

void RunCounter::OnClone(Engine& engine, const Template& templ, SceneObject&) {
  if (IsBadge(engine, templ)) ++badges;
}

// Zombies leave the scene only when a weapon knocks them down (a scene load removes objects
// without telling observers), so every removal of one is a kill.
void RunCounter::OnRemove(Engine&, SceneObject& object) {
  if (object.GetComponent<Zombies>()) ++kills;
}

void RunCounter::OnLog(Engine&, std::string_view line) {
  if (line == kDeadlockLine) ++shuffles;
}

void RunCounter::OnSceneLoaded(Engine&, int, const std::string&) {
  kills = 0;
  badges = 0;
  shuffles = 0;
}

Outcome LevelOutcome(const Engine& engine) {
  const GameManager* gm = Controller(engine);
  if (!gm || !gm->gameEnd) return Outcome::running;
  if (Shown(gm->Win_UI)) return Outcome::won;
  if (Shown(gm->Lose_UI)) return Outcome::lost;
  return Outcome::running;
}

RunSummary Summarize(const Engine& engine, const RunCounter& counter) {
  RunSummary s;
  s.scene = engine.ActiveSceneName();
  s.buildIndex = engine.ActiveSceneIndex();
  s.outcome = LevelOutcome(engine);
  s.time = engine.Now();
  s.frames = engine.FrameCount();
  s.kills = counter.kills;
  s.badges = counter.badges;
  s.shuffles = counter.shuffles;
  if (const WallHealth* wall = engine.FindOne<WallHealth>(true)) {
    s.hasWall = true;
    // A fallen wall has nothing left: what its last hit took past 0 is no health to report.
    s.wallHealth = std::max(0.0f, wall->Health);
  }
  if (const GameManager* gm = Controller(engine)) {
    s.waves = gm->MaxWave_Iterations;
    s.wavesBeaten = ShownTicks(*gm);
  }
  return s;
}

void PrintSummary(const RunSummary& s, std::ostream& out) {
  out << "scene: " << s.scene << " (build index " << s.buildIndex << ")\n";
  out << "outcome: " << OutcomeName(s.outcome) << "\n";
  out << std::fixed << std::setprecision(2) << "game time: " << s.time << " s (" << s.frames << " frames)\n";
  if (s.hasWall) out << "wall health: " << s.wallHealth << "\n";
  out << "kills: " << s.kills << "\n";
  out << "waves beaten: " << s.wavesBeaten << " of " << s.waves << "\n";
  out << "badges: " << s.badges << "\n";
  out << "shuffles: " << s.shuffles << "\n";
  if (s.swipes >= 0) out << "swipes: " << s.swipes << "\n";
}

}  // namespace bc
