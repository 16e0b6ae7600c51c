// The motions drawn into the scene: pops, trails, landings. They add shapes and offsets to what
// is drawn and leave the game as it is.
#include "shell/view/SceneEffects.h"

#include <initializer_list>

#include <gtest/gtest.h>

#include "GameClasses.h"
#include "bot/Bot.h"
#include "tools/RunSummary.h"
#include "platform/SceneList.h"
#include "render/ProceduralArt.h"

namespace bc {
namespace {

TEST(SceneEffects, ANewPieceFallsInThenBouncesAndComesToRest) {
  EXPECT_EQ(SceneEffects::LandingHeight(0.0, true), SceneEffects::kDropInHeight);
  EXPECT_LT(SceneEffects::LandingHeight(SceneEffects::kDropInLength * 0.5, true), SceneEffects::kDropInHeight);
  EXPECT_GT(SceneEffects::LandingHeight(SceneEffects::kDropInLength + SceneEffects::kBounceLength * 0.3, true), 0.0f);
  EXPECT_EQ(SceneEffects::LandingHeight(SceneEffects::kDropInLength + SceneEffects::kBounceLength, true), 0.0f);
  float highest = 0.0f;
  for (double t = 0.0; t < SceneEffects::kBounceLength; t += 0.01)
    highest = std::max(highest, SceneEffects::LandingHeight(t, false));
  EXPECT_GT(highest, 0.0f);
  EXPECT_LE(highest, SceneEffects::kBounceHeight) << "a small bounce";
  EXPECT_EQ(SceneEffects::LandingHeight(-1.0, false), 0.0f);
}

/// The first level loaded from the shipped scene list, with `observers` watching from its start.
::testing::AssertionResult LoadFirstLevel(Engine& engine, std::initializer_list<EngineObserver*> observers) {
  RegisterAllClasses();
  InstallServices(engine);
  SceneList list;
  std::string error;
  if (!SceneList::Read(BARRICADE_SOURCE_DIR "/levels/scenes.json", list, error))
    return ::testing::AssertionFailure() << error;
  engine.SetSceneList(list);
  for (EngineObserver* o : observers) engine.AddObserver(o);
  std::vector<std::string> errors;
  if (!engine.LoadSceneNow(0, errors)) return ::testing::AssertionFailure() << "the first level did not load";
  return ::testing::AssertionSuccess();
}

TEST(SceneEffects, AGameOfTheFirstLevelPopsTrailsAndBounces) {
  Engine engine(3);
  SceneEffects effects;
  ASSERT_TRUE(LoadFirstLevel(engine, {&effects}));
  Bot bot(3);
  ShapeCollector shapes;
  int framesWithExtras = 0, framesWithNudges = 0;
  while (engine.Now() < 40.0 && LevelOutcome(engine) == Outcome::running) {
    bot.BeforeFrame(engine);
    engine.Frame(1.0 / 60.0);
    shapes.SetNudges(effects.Nudges(engine.Now()));
    shapes.Collect(engine);
    const std::size_t own = shapes.Total();
    effects.AddTo(shapes, engine);
    if (shapes.Total() > own) ++framesWithExtras;
    if (!effects.Nudges(engine.Now()).empty()) ++framesWithNudges;
  }
  EXPECT_GT(framesWithExtras, 10) << "cleared pieces pop and weapons trail";
  EXPECT_GT(framesWithNudges, 10) << "new pieces drop in and dropped ones bounce";
  engine.RemoveObserver(&effects);
}

/// Translucent red marks on the ground among the frame's planes: splats.
int Splats(const ShapeCollector& shapes) {
  int n = 0;
  for (const ShapeInstance& p : shapes.Instances(MeshKind::plane))
    if (p.alpha < 1.0f && p.color.x > 2.0f * p.color.y) ++n;
  return n;
}

// The first level with the bot until zombies have died: each leaves a splat that fades in time,
// and the board's cells are tiles throughout. Drawing only: the game is the one without effects.
TEST(SceneEffects, ADeadZombieLeavesASplatThatGoesAndTheBoardIsTiled) {
  Engine engine(3);
  SceneEffects effects;
  RunCounter counter;
  ASSERT_TRUE(LoadFirstLevel(engine, {&effects, &counter}));
  Bot bot(3);
  ShapeCollector shapes;
  int mostSplats = 0;
  double lastKill = -1.0;
  int kills = 0;
  while (engine.Now() < 60.0 && LevelOutcome(engine) == Outcome::running) {
    bot.BeforeFrame(engine);
    engine.Frame(1.0 / 60.0);
    shapes.Collect(engine);
    const std::size_t ownPlanes = shapes.Instances(MeshKind::plane).size();
    effects.AddTo(shapes, engine);
    EXPECT_GE(shapes.Instances(MeshKind::plane).size(), ownPlanes + 6 * 7 + 1) << "a tile per cell and the bed";
    mostSplats = std::max(mostSplats, Splats(shapes));
    if (Summarize(engine, counter).kills > kills) {
      kills = Summarize(engine, counter).kills;
      lastKill = engine.Now();
    }
  }
  engine.RemoveObserver(&counter);
  EXPECT_GT(kills, 0) << "the bot's weapons kill zombies in a minute";
  EXPECT_GT(mostSplats, 0) << "where one died";
  // Long after the last death every splat has faded away.
  while (engine.Now() < lastKill + art::kSplatLength + 0.5) engine.Frame(1.0 / 60.0);
  shapes.Collect(engine);
  effects.AddTo(shapes, engine);
  engine.RemoveObserver(&effects);
  EXPECT_EQ(Splats(shapes), 0);
}

}  // namespace
}  // namespace bc
