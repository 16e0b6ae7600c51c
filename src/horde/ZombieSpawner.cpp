/*
 * Runs the waves as a cycle of flags, which OnFrame polls, and short routines, which set them.
 * FirstSpawn starts RandomSpawn directly. When a wave is out, RandomSpawn sets nextWave; an empty
 * scene and a calm board then let CloseWaveIfBeaten start SecondSpawn, which sets spawning after
 * its delay. StartSpawningIfReleased waits for the level's release and starts RandomSpawn again. A
 * flag is cleared before the routine it triggers is started, so no frame starts that routine
 * twice.
 */
#include "horde/ZombieSpawner.h"

#include <string>

#include "board/Board.h"
#include "horde/LevelProgress.h"
#include "horde/Zombies.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"

namespace bc {

namespace {

/// The wall points a level gives a spawner: at least one (with one, every zombie takes it), none
/// left empty.
void CheckWallPoints(const ComponentDesc& spawner, std::vector<std::string>& problems) {
  const FieldValue points = EffectiveValue(spawner, "randomTargets");
  if (points.list.empty())
    problems.push_back("randomTargets: expected at least one wall point for the zombies to walk to, got none");
  for (std::size_t k = 0; k < points.list.size(); ++k)
    if (points.list[k].s.empty())
      problems.push_back("randomTargets[" + std::to_string(k) + "]: expected a wall point, got null");
}

}  // namespace

void ZombieSpawner::Describe(ClassBuilder<ZombieSpawner>& c) {
  c.Field("board_Script", &ZombieSpawner::board_Script);
  c.Field("zombieScript", &ZombieSpawner::zombieScript);
  c.Field("zombies_1", &ZombieSpawner::zombies_1);
  c.Field("nextWave", &ZombieSpawner::nextWave);
  c.Field("target", &ZombieSpawner::target);
  c.Field("randomTargets", &ZombieSpawner::randomTargets);
  c.Field("totaltargets", &ZombieSpawner::totaltargets);
  c.Field("initRange", &ZombieSpawner::initRange);
  c.Field("finalRange", &ZombieSpawner::finalRange);
  c.Field("WaitTime", &ZombieSpawner::WaitTime);
  c.Field("no", &ZombieSpawner::no);
  c.Field("Wave", &ZombieSpawner::Wave);
  c.Field("MaxWave", &ZombieSpawner::MaxWave);
  c.Field("spawning", &ZombieSpawner::spawning);
  c.Field("noOfTRoops", &ZombieSpawner::noOfTRoops).Min(0).Max(kMaxTroops);
  c.Field("temp", &ZombieSpawner::temp);
  c.Field("targetXZPos", &ZombieSpawner::targetXZPos);
  c.Field("randomAimCircle", &ZombieSpawner::randomAimCircle).Min(0).Because("a disc has no radius below 0");
  c.Validate([](const ZombieSpawner&, const ComponentDesc& self, const ObjectDesc&, std::vector<std::string>& problems) {
    CheckWallPoints(self, problems);
  });
}

// ---- Steps ---------------------------------------------------------------------------------

void ZombieSpawner::OnFirstFrame() {
  board_Script = GetEngine().FindOne<Board>();
  // This count bounds the draw in ChooseNextTarget, so it is taken from the list itself and
  // replaces whatever the level file set.
  totaltargets = static_cast<std::int32_t>(randomTargets.size());
  // Both start routines raise Wave before reporting it, so the first wave is reported as 1.
  Wave = 0;
  StartRoutine(FirstSpawn());
}

void ZombieSpawner::OnFrame() {
  // The census comes first because the next step judges the wave by the list it fills.
  TakeZombieCensus();
  CloseWaveIfBeaten();
  StartSpawningIfReleased();
}

void ZombieSpawner::TakeZombieCensus() { zombieCensus_.Take(GetEngine(), zombieScript); }

// The last wave is closed without asking the board; a wave beyond the last is never closed.
void ZombieSpawner::CloseWaveIfBeaten() {
  // An empty scene alone proves nothing: it is also empty during the start delay, or when the
  // first zombies die before the rest are sent. nextWave rules those cases out.
  if (!nextWave || !zombieScript.empty()) return;
  // With MaxWave 3, beating wave 1 or 2 leads to SecondSpawn, while beating wave 3 is only
  // reported.
  if (Wave < MaxWave) {
    // nextWave stays set here, so the board is asked again next frame.
    if (!BoardIsIdle()) return;
    nextWave = false;
    ReportWaveCompleted();
    StartRoutine(SecondSpawn());
  } else if (Wave == MaxWave) {
    nextWave = false;
    ReportWaveCompleted();
  }
}

void ZombieSpawner::StartSpawningIfReleased() {
  // Without a running level WaveReleased is false, so only the first wave, which does not ask, is
  // sent.
  if (!spawning || !WaveReleased()) return;
  spawning = false;
  StartRoutine(RandomSpawn());
}

// A level without a board has nothing to wait for.
bool ZombieSpawner::BoardIsIdle() const {
  const Board* board = board_Script.Get();
  return !board || board->IsCalm();
}

// ---- Routines ------------------------------------------------------------------------------

Routine ZombieSpawner::FirstSpawn() {
  Wave += 1;
  ReportWaveStarting(Wave);
  co_await Wait(kWaveStartDelay);
  StartRoutine(RandomSpawn());
}

Routine ZombieSpawner::SecondSpawn() {
  Wave += 1;
  ReportWaveStarting(Wave);
  co_await Wait(kWaveStartDelay);
  spawning = true;
}

Routine ZombieSpawner::RandomSpawn() {
  // Read once, so the whole wave shares one centre even if the spawner moves meanwhile.
  const Vec3 centre = GetTransform().Position();
  for (int i = 0; i < noOfTRoops; ++i) {
    SpawnOne(centre);
    // The last zombie is followed by a wait too: five zombies take 5 × 0.2 = 1 s until the wave is
    // reported out.
    co_await Wait(kSpawnInterval);
    // The release is first taken after the first wait. Until then it may still stand, but spawning
    // is already false, so no second RandomSpawn starts from it.
    TakeRelease();
  }
  ReportWaveOut(Wave);
  nextWave = true;
}

void ZombieSpawner::SpawnOne(const Vec3& centre) {
  Engine& engine = GetEngine();
  temp = centre;
  const Vec3 u = engine.Rng().InsideUnitSphere() * randomAimCircle;
  // With a radius of 10, a draw of x 0.5 and y -0.2 moves the zombie 5 along x and -2 along z, at
  // the spawner's height.
  temp = temp + Vec3(u.x, 0.0f, u.y);  // the ball's x and y lie on the ground as x and z
  targetXZPos = temp;
  SceneObject* zombie = zombies_1 ? engine.Clone(*zombies_1, targetXZPos, kIdentity, Object()) : nullptr;
  // Drawn even when there is no template to clone, so `no` moves on for each troop either way.
  ChooseNextTarget();
  // With an empty list ChooseNextTarget leaves `no` at 0, which the size test turns away before
  // the list is indexed.
  if (!zombie || no < 0 || no >= static_cast<std::int32_t>(randomTargets.size())) return;
  SceneObject* wallPoint = randomTargets[static_cast<std::size_t>(no)].Get();
  if (Zombies* z = zombie->GetComponent<Zombies>()) z->target = wallPoint;
  if (wallPoint) {
    Transform& t = zombie->GetTransform();
    t.SetRotation(LookRotation(wallPoint->GetTransform().Position() - t.Position(), kUp));
  }
}

// Never the wall point of the zombie before. With fewer than two points there is no other choice
// to wait for: every zombie takes the first.
void ZombieSpawner::ChooseNextTarget() {
  const std::int32_t previous = no;
  if (totaltargets < kMinWallPoints) {
    no = 0;
    return;
  }
  // The loop can end because at least two indices exist here. With three points and a previous
  // index of 1, a draw of 1 is repeated and 0 or 2 is kept.
  do {
    no = GetEngine().Rng().Range(0, totaltargets);
  } while (no == previous);
}

// ---- The level controller ------------------------------------------------------------------

void ZombieSpawner::ReportWaveStarting(std::int32_t wave) const {
  if (LevelProgress* level = LevelProgress::Running(GetEngine())) level->WaveStarting(wave);
}

void ZombieSpawner::ReportWaveOut(std::int32_t wave) const {
  if (LevelProgress* level = LevelProgress::Running(GetEngine())) level->WaveOut(wave);
}

void ZombieSpawner::ReportWaveCompleted() const {
  if (LevelProgress* level = LevelProgress::Running(GetEngine())) level->WaveCompleted();
}

bool ZombieSpawner::WaveReleased() const {
  const LevelProgress* level = LevelProgress::Running(GetEngine());
  return level && level->WaveReleased();
}

void ZombieSpawner::TakeRelease() const {
  if (LevelProgress* level = LevelProgress::Running(GetEngine())) level->TakeRelease();
}

}  // namespace bc
