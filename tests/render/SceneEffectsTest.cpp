// The motions drawn into the scene: pops, trails, landings. They add shapes and offsets to what
// is drawn and leave the game as it is.
#include "shell/view/SceneEffects.h"

#include <gtest/gtest.h>

#include "GameClasses.h"
#include "bot/Bot.h"
#include "tools/RunSummary.h"
#include "platform/SceneList.h"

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

TEST(SceneEffects, AGameOfTheFirstLevelPopsTrailsAndBounces) {
  RegisterAllClasses();
  Engine engine(3);
  InstallServices(engine);
  SceneList list;
  std::string error;
  ASSERT_TRUE(SceneList::Read(BARRICADE_SOURCE_DIR "/levels/scenes.json", list, error)) << error;
  engine.SetSceneList(list);
  SceneEffects effects;
  engine.AddObserver(&effects);
  std::vector<std::string> errors;
  ASSERT_TRUE(engine.LoadSceneNow(0, errors));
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

}  // namespace
}  // namespace bc
