// The shell watching the shipped levels: the sound cues a game makes, the hint, a level's end
// kept in the save, and the rule that the shell never changes the game.
#include <algorithm>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "bot/Bot.h"
#include "tools/RunSummary.h"
#include "board/Board.h"
#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"
#include "platform/InputScript.h"
#include "platform/ScriptedInput.h"
#include "platform/Trace.h"
#include "shell/GameShell.h"
#include "shell/Hint.h"
#include "shell/HudState.h"
#include "shell/Motion.h"
#include "platform/Button.h"
#include "platform/TextLabel.h"
#include "shell/Stars.h"
#include "shell/SoundCues.h"

namespace bc {
namespace {

// These tests play the shipped levels without a window, in fixed steps of a sixtieth of a second.
// A LevelRun holds an engine and a bot; a test adds its observers, loads a level, steps frames
// with or without the bot, and then compares what the observers gathered with counts taken another
// way, such as the bot's swipes or the zombies removed. The GameShell tests put the whole shell on
// top of such a run, with a save in memory or on disk, and compare traces of the same game with
// and without it. The last tests read the HUD state straight from an engine.
constexpr const char* kSceneList = BARRICADE_SOURCE_DIR "/levels/scenes.json";
constexpr double kDt = 1.0 / 60.0;

// A failed read is reported but does not stop the test, and the list is returned as it stands.
SceneList ShippedScenes() {
  SceneList list;
  std::string error;
  EXPECT_TRUE(SceneList::Read(kSceneList, list, error)) << error;
  return list;
}

/// An engine ready to play a shipped level; observers are added before the scene loads.
struct LevelRun {
  // Engine and bot get the same seed, so a run can be repeated by its number; the trace comparison
  // below depends on that.
  explicit LevelRun(std::uint64_t seed) : engine(seed), bot(seed) {
    RegisterAllClasses();
    InstallServices(engine);
    engine.SetSceneList(ShippedScenes());
  }
  // The assertion leaves this helper and not the calling test, which goes on after a failed load.
  void Load(int index) {
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.LoadSceneNow(index, errors)) << ::testing::PrintToString(errors);
  }
  /// Frames with the bot playing until the level is decided, at most `cap` seconds.
  void PlayToTheEnd(double cap = 400.0, const std::function<void()>& afterFrame = {}) {
    // The cap ends a game that is not being decided. The loop does not report this, so callers
    // check LevelOutcome afterwards.
    while (LevelOutcome(engine) == Outcome::running && engine.Now() < cap) {
      bot.BeforeFrame(engine);
      engine.Frame(kDt);
      // The callback also runs after the frame that decides the level, so a shell updated here
      // gets to see the end.
      if (afterFrame) afterFrame();
    }
  }
  Engine engine;
  Bot bot;
};

// Reading a cue that did not occur through operator[] gives 0, which is why the tests can check
// for absent cues with n[cue].
std::map<Cue, int> Count(const std::vector<CueEvent>& cues) {
  std::map<Cue, int> n;
  for (const CueEvent& c : cues) ++n[c.cue];
  return n;
}

/// The frames in which at least one zombie was taken off the field: one death sound each.
struct KillFrames : EngineObserver {
  void OnRemove(Engine& engine, SceneObject& object) override {
    // Zombies removed in one frame share the same engine time, so the second and later ones are
    // not counted: three deaths in one frame add 1.
    if (object.GetComponent<Zombies>() && engine.Now() != last) {
      last = engine.Now();
      ++count;
    }
  }
  // Starting below zero lets a removal at time 0 count.
  double last = -1.0;
  int count = 0;
};

TEST(SoundCues, AWonLevelSoundsEveryPartOfItsGame) {
  LevelRun run(3);
  SoundCues cues;
  RunCounter counter;
  KillFrames killFrames;
  run.engine.AddObserver(&cues);
  run.engine.AddObserver(&counter);
  run.engine.AddObserver(&killFrames);
  run.Load(0);
  // A wave's release opens the gate for one frame before its countdown shuts it: a swipe pressed
  // then is refused, and swaps nothing.
  int refusedByCountdown = 0;
  bool wasDown = false;
  run.PlayToTheEnd(400.0, [&] {
    const bool down = run.engine.Pointer().primary;
    const GameManager* gm = run.engine.FindOne<GameManager>();
    // Only the frame in which the pointer goes down counts, not the drag that follows. The
    // countdown is looked at after that frame, when a release in it has already started the
    // countdown.
    if (down && !wasDown && gm && gm->CountdownStart) ++refusedByCountdown;
    wasDown = down;
  });
  ASSERT_EQ(LevelOutcome(run.engine), Outcome::won);
  const std::vector<CueEvent> all = cues.TakeCues();
  std::map<Cue, int> n = Count(all);
  EXPECT_EQ(n[Cue::win], 1);
  EXPECT_EQ(n[Cue::lose], 0);
  // The level may be won while the bot's last swipe is still under way.
  EXPECT_LE(n[Cue::swap], run.bot.Swipes() - refusedByCountdown);
  // With 20 swipes and 2 of them refused by a countdown, 17 or 18 swaps pass.
  EXPECT_GE(n[Cue::swap], run.bot.Swipes() - refusedByCountdown - 1) << "one swap for each swipe the board took";
  // If no two zombies died together, the next check could not tell one sound per frame from one
  // sound per zombie.
  EXPECT_GT(counter.kills, killFrames.count) << "the fixture must have zombies dying in the same frame";
  EXPECT_EQ(n[Cue::zombieDeath], killFrames.count) << "one death sound per frame however many die in it";
  EXPECT_EQ(n[Cue::badge], counter.badges);
  // Should the GameManager be missing, waves becomes 0 and the checks below fail instead of the
  // test crashing.
  const int waves = run.engine.FindOne<GameManager>() ? run.engine.FindOne<GameManager>()->MaxWave_Iterations : 0;
  // Four cues go with each wave, so this level's three waves give 12.
  EXPECT_EQ(n[Cue::countdown], 4 * waves) << "3 - 2 - 1 and the last second before each wave";
  for (Cue c : {Cue::clear, Cue::bullet, Cue::groan}) EXPECT_GT(n[c], 0) << CueName(c);
  EXPECT_GT(n[Cue::launchBomb] + n[Cue::launchGrenade] + n[Cue::launchMissile], 0);
  EXPECT_GT(n[Cue::blastBomb] + n[Cue::blastGrenade] + n[Cue::blastMissile], 0);
  EXPECT_EQ(n[Cue::waveStart], waves) << "one horn for each wave";
  // A blast sounds as the weapon that made it: its kind was launched before it.
  const std::pair<Cue, Cue> kinds[] = {{Cue::launchBomb, Cue::blastBomb},
                                       {Cue::launchGrenade, Cue::blastGrenade},
                                       {Cue::launchMissile, Cue::blastMissile}};
  for (const auto& [launch, blast] : kinds) {
    const auto firstLaunch = std::find_if(all.begin(), all.end(), [&](const CueEvent& c) { return c.cue == launch; });
    const auto firstBlast = std::find_if(all.begin(), all.end(), [&](const CueEvent& c) { return c.cue == blast; });
    if (firstBlast != all.end()) {
      // A missing launch fails here too: firstLaunch is then the end of the list, and its distance
      // is larger than any blast's position.
      EXPECT_LT(firstLaunch - all.begin(), firstBlast - all.begin()) << CueName(blast);
    }
    EXPECT_GT(n[blast], 0) << CueName(blast) << ": the bot's game throws every kind";
  }
  // Cues with equal times count as sorted, so several may fall in one frame.
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const CueEvent& a, const CueEvent& b) { return a.time < b.time; }));
  EXPECT_TRUE(cues.TakeCues().empty()) << "taken cues are gone";
}

TEST(Motion, BlastsShakeTheViewBrieflyAndBadgesGrowIn) {
  LevelRun run(3);
  Motion motion;
  run.engine.AddObserver(&motion);
  run.Load(0);
  int shakingFrames = 0, growingBadges = 0, frames = 0;
  run.PlayToTheEnd(400.0, [&] {
    ++frames;
    if (motion.Shake(run.engine.Now()) != Vec3(0.0f)) ++shakingFrames;
    run.engine.VisitClass<TextLabel>(true, [&](TextLabel& label) {
      // This adds one for each label in each frame, not one for each badge: a badge that grows for
      // ten frames adds 10.
      if (motion.LabelScale(label, run.engine.Now()) < 1.0f) ++growingBadges;
      return true;
    });
  });
  EXPECT_GT(shakingFrames, 0);
  // The bound is on the whole game: of 4000 frames, fewer than 1000 may shake.
  EXPECT_LT(shakingFrames, frames / 4) << "a shake is short";
  EXPECT_GT(growingBadges, 0);
  motion.SetShakeEnabled(false);
  EXPECT_EQ(motion.Shake(run.engine.Now()), Vec3(0.0f));
}

TEST(SoundCues, ALevelLeftAloneIsLostWithTheWallBeatenOn) {
  LevelRun run(1);
  SoundCues cues;
  run.engine.AddObserver(&cues);
  run.Load(0);
  while (LevelOutcome(run.engine) == Outcome::running && run.engine.Now() < 400.0) run.engine.Frame(kDt);
  ASSERT_EQ(LevelOutcome(run.engine), Outcome::lost);
  const std::vector<CueEvent> all = cues.TakeCues();
  std::map<Cue, int> n = Count(all);
  EXPECT_EQ(n[Cue::lose], 1);
  EXPECT_EQ(n[Cue::win], 0);
  // No bot plays here, so a swap cue would have to come from something other than a player's
  // swipe.
  EXPECT_EQ(n[Cue::swap], 0);
  EXPECT_GT(n[Cue::wallHit], 0);
  // A time far in the past lets the first wall hit pass the gap check.
  double last = -1e9;
  for (const CueEvent& c : all) {
    if (c.cue != Cue::wallHit) continue;
    // The small allowance covers rounding in times added up frame by frame.
    EXPECT_GE(c.time - last, SoundCues::kWallHitGap - 1e-9) << "wall hits are spaced out";
    last = c.time;
  }
}

TEST(SoundCues, ASwapThatMakesNoLineSoundsRefused) {
  LevelRun run(1);
  SoundCues cues;
  run.engine.AddObserver(&cues);
  run.Load(0);
  const Board* board = run.engine.FindOne<Board>();
  ASSERT_NE(board, nullptr);
  while (!board->InputGateOpen() || run.engine.Now() < 4.5) run.engine.Frame(kDt);
  // The first swap to the right that Bot::PossibleMoves does not list makes no line.
  const std::vector<Bot::Move> lines = Bot::PossibleMoves(run.engine, *board);
  int column = -1, row = -1;
  // The last column is left out because it has no neighbour to its right. Both loops stop as soon
  // as column is set, so the first match is kept.
  for (int c = 0; c + 1 < board->width && column < 0; ++c)
    for (int r = 0; r < board->height && column < 0; ++r) {
      const bool makesLine = std::any_of(lines.begin(), lines.end(), [&](const Bot::Move& m) {
        return m.column == c && m.row == r && m.dc == 1 && m.dr == 0;
      });
      // Neighbours with the same tag are passed over, since swapping them would leave the board's
      // pattern as it was.
      const bool sameKind = board->At(c, r)->Tag() == board->At(c + 1, r)->Tag();
      if (!makesLine && !sameKind) column = c, row = r;
    }
  ASSERT_GE(column, 0);
  const Vec3 at = board->At(column, row)->GetTransform().Position();
  std::vector<std::string> errors;
  // The script wants a time, a whole-number position from x and z, and a direction. At 4.5 s, with
  // a dot at x 3 and z -2, the line reads "4.600000 swipe 3 -2 right".
  auto script = InputScript::Parse(std::to_string(run.engine.Now() + 0.1) + " swipe " +
                                       std::to_string(static_cast<int>(std::lround(at.x))) + " " +
                                       std::to_string(static_cast<int>(std::lround(at.z))) + " right\n",
                                   "refused.input", Engine::kDefaultScreenWidth, Engine::kDefaultScreenHeight, errors);
  ASSERT_TRUE(script) << ::testing::PrintToString(errors);
  ScriptedInput input(std::move(*script));
  // Cues from the wait before the swipe are thrown away, so that what is taken below belongs to
  // the swipe.
  cues.TakeCues();
  // Ninety frames are 1.5 seconds: 0.1 until the swipe starts, and the rest for the swap and its
  // refusal.
  for (int i = 0; i < 90; ++i) {
    input.BeforeFrame(run.engine, kDt);
    run.engine.Frame(kDt);
  }
  std::vector<Cue> board_cues;
  for (const CueEvent& c : cues.TakeCues())
    if (c.cue == Cue::swap || c.cue == Cue::refusedSwap || c.cue == Cue::clear) board_cues.push_back(c.cue);
  // The order counts as well: the swap sounds first, then the refusal, and no clear may appear
  // among them.
  EXPECT_EQ(board_cues, (std::vector<Cue>{Cue::swap, Cue::refusedSwap}));
}

/// The bot makes one swipe (which ends the tutorial's showing of a move), then lets go of the
/// board and nobody touches it again.
void SwipeOnceThenLetGo(LevelRun& run) {
  // The time limit ends the wait if the bot finds no move; the assertion at the end then reports
  // it.
  while (run.bot.Swipes() < 1 && run.engine.Now() < 60.0) {
    run.bot.BeforeFrame(run.engine);
    run.engine.Frame(kDt);
  }
  for (int i = 0; i < 20; ++i) {  // the swipe's drag and release
    run.bot.BeforeFrame(run.engine);
    run.engine.Frame(kDt);
  }
  // Both flags are cleared so that no press is left over from the bot, because a press would take
  // the hint away.
  run.engine.SetPointer({Vec2(5.0f, 5.0f), false, false});
  // This also fails if the bot began a second swipe during the extra frames, which would leave the
  // board in a different state.
  ASSERT_EQ(run.bot.Swipes(), 1);
}

TEST(Hint, ShowsASwapThatMakesALineAfterFiveIdleSecondsAndGoesOnAPress) {
  LevelRun run(2);
  Hint hint;
  run.engine.AddObserver(&hint);
  run.Load(1);
  SwipeOnceThenLetGo(run);
  const Board* board = run.engine.FindOne<Board>();
  double opened = -1.0;
  // Thirty seconds leave room for the board to shut and open again several times before five idle
  // seconds go by in one piece.
  const double until = run.engine.Now() + 30.0;
  while (run.engine.Now() < until && !hint.Current()) {
    run.engine.Frame(kDt);
    const bool open = board->InputGateOpen() && !Hint::TutorialShowsAMove(run.engine);
    // opened is the start of the present open stretch and goes back to -1 when the board shuts or
    // the tutorial shows a move. If the board opens at 8, shuts at 10 and opens at 12, the hint is
    // due at about 17, not 13.
    if (opened < 0.0 && open) opened = run.engine.Now();
    if (!open) opened = -1.0;
  }
  ASSERT_TRUE(hint.Current());
  EXPECT_NEAR(run.engine.Now() - opened, Hint::kIdleDelay, 2 * kDt) << "five seconds of an open board";
  // A copy is taken, so that the hint can be compared with itself after more frames.
  const HintSwap h = *hint.Current();
  const std::vector<Bot::Move> lines = Bot::PossibleMoves(run.engine, *board);
  // Bot::PossibleMoves serves as the judge: the hint must match one of its moves in start cell and
  // direction.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Bot::Move& m) {
    return m.column == h.column && m.row == h.row && m.dc == h.dc && m.dr == h.dr;
  }));
  for (int i = 0; i < 30; ++i) run.engine.Frame(kDt);
  EXPECT_EQ(hint.Current(), h) << "the hint stays while nobody touches the board";

  run.engine.SetPointer({Vec2(5.0f, 5.0f), true, false});  // a press on nothing still counts
  run.engine.Frame(kDt);
  EXPECT_FALSE(hint.Current());
  run.engine.SetPointer({Vec2(5.0f, 5.0f), false, false});
  // Letting go must not bring the old hint back; the press has started the idle wait over.
  run.engine.Frame(kDt);
  EXPECT_FALSE(hint.Current());
}

TEST(Hint, TheSettingTurnsItOff) {
  LevelRun run(2);
  Hint hint;
  hint.SetEnabled(false);
  run.engine.AddObserver(&hint);
  run.Load(1);
  SwipeOnceThenLetGo(run);
  test::RunFor(run.engine, 20.0);
  // Idle time goes on counting while hints are off, which is why one frame is enough to show a
  // hint after turning them on.
  EXPECT_GT(hint.IdleTime(), Hint::kIdleDelay);
  EXPECT_FALSE(hint.Current());
  hint.SetEnabled(true);
  run.engine.Frame(kDt);
  EXPECT_TRUE(hint.Current()) << "turned on again, it shows at once";
  hint.SetEnabled(false);
  // No frame runs in between, so switching off must hide the hint at once.
  EXPECT_FALSE(hint.Current());
}

TEST(Hint, NoneWhileTheTutorialShowsItsOwnMove) {
  LevelRun run(2);
  Hint hint;
  run.engine.AddObserver(&hint);
  // The first level is loaded without a bot, so the tutorial meets an idle player.
  run.Load(0);
  bool handShown = false;
  while (run.engine.Now() < 20.0) {
    run.engine.Frame(kDt);
    handShown = handShown || Hint::TutorialShowsAMove(run.engine);
    // Checked after every frame, as a hint and the tutorial's move together for a single frame
    // would already be wrong.
    EXPECT_FALSE(hint.Current() && Hint::TutorialShowsAMove(run.engine)) << run.engine.Now();
  }
  // Without this, the loop would also pass in a game where the tutorial showed no move at all.
  EXPECT_TRUE(handShown) << "the first level's tutorial shows its hand to an idle player";
}

TEST(GameShell, AWonLevelIsKeptInTheSaveAndShownWithItsStars) {
  test::TempFolder dir;
  const std::string path = dir / "save.json";
  const SceneList scenes = ShippedScenes();
  std::ostringstream log;
  {
    // The inner block ends the shell, the run and the save, in that order, before the file is read
    // again, so the checks below see what reached the disk.
    SaveFile save(path);
    LevelRun run(3);  // made before the shell, so that the shell lets go of it first
    GameShell shell(save, scenes);
    shell.Attach(run.engine);
    // Choosing play moves the screens and returns the action but loads nothing; the test loads the
    // level itself further down.
    EXPECT_EQ(shell.Screens().ChooseTitle(TitleItem::play), ShellAction::Load(0));
    EXPECT_EQ(shell.GameFramesPerStep(), 1);
    run.Load(0);
    run.PlayToTheEnd(400.0, [&] { shell.Update(run.engine, log); });
    ASSERT_EQ(LevelOutcome(run.engine), Outcome::won);
    EXPECT_EQ(shell.Screens().Current(), Screen::levelEnd);
    ASSERT_TRUE(shell.Screens().EndInfo());
    const float health = run.engine.FindOne<WallHealth>()->Health;
    // The stars are worked out again from the wall's health at the end and must agree with what
    // the end screen holds.
    EXPECT_EQ(shell.Screens().EndInfo()->stars, StarsFor(true, health, {}));
    EXPECT_NEAR(shell.Screens().EndInfo()->time, run.engine.Now(), 1e-9);
    // An empty log means that Update had nothing to report during the whole game.
    EXPECT_TRUE(log.str().empty()) << log.str();
    EXPECT_FALSE(shell.TakeCues().empty());
  }
  SaveFile reread(path);
  Progress progress({"Level1", "Level2", "Level3"}, reread.Data());
  EXPECT_TRUE(progress.IsWon(0));
  EXPECT_TRUE(progress.IsUnlocked(1));
  // One win opens one level: Level2 is unlocked and Level3 stays locked.
  EXPECT_FALSE(progress.IsUnlocked(2));
  EXPECT_GE(reread.Data().levels.at("Level1").bestStars, 1);
}

// A lost first level's end screen offers NEXT LEVEL; with a fresh save the second level is
// locked, so the window is told that the button leads nowhere; once the first level is won, it
// is not. Before the end screen shows there is no such button at all.
TEST(GameShell, TheLoseScreensNextIsLockedWhileTheNextLevelIs) {
  const SceneList scenes = ShippedScenes();
  for (const bool firstLevelWon : {false, true}) {
    SaveFile save;  // in memory
    // The record goes in before the shell is built, so the shell finds the first level already
    // won.
    if (firstLevelWon) save.Data().levels["Level1"] = LevelRecord{true, 1, 50.0f};
    LevelRun run(3);
    GameShell shell(save, scenes);
    shell.Attach(run.engine);
    // The screens are told which level is played, since the test loads the scene directly and not
    // through a menu.
    shell.Screens().PlayLevel(0);
    run.Load(0);
    EXPECT_EQ(shell.LockedNextButton(run.engine), nullptr) << "no end screen yet";
    test::RunFor(run.engine, 52.0);  // nobody at the board: the wall falls at 46 s
    ASSERT_EQ(LevelOutcome(run.engine), Outcome::lost);
    const Button* locked = shell.LockedNextButton(run.engine);
    if (firstLevelWon) {
      EXPECT_EQ(locked, nullptr);
    } else {
      ASSERT_NE(locked, nullptr);
      EXPECT_EQ(locked->operation, "NextScene");
      // The button must be on show, not merely present in the scene.
      EXPECT_TRUE(locked->Object()->ActiveInHierarchy());
    }
  }
}

TEST(GameShell, RunsNoGameFramesInMenusAndTwiceAsManyAtDoubleSpeed) {
  SaveFile save;
  const SceneList scenes = ShippedScenes();
  GameShell shell(save, scenes);
  EXPECT_EQ(shell.GameFramesPerStep(), 0);
  shell.Screens().ChooseTitle(TitleItem::settings);
  shell.Screens().ChangeSetting(SettingId::gameSpeed, 2.0f);
  // The title has to be the current screen again before play can be chosen.
  shell.Screens().Back();
  shell.Screens().ChooseTitle(TitleItem::play);
  // At double speed the engine runs two frames for each step; the length of a frame is not part of
  // this number.
  EXPECT_EQ(shell.GameFramesPerStep(), 2);
  shell.Screens().PauseKey();
  EXPECT_EQ(shell.GameFramesPerStep(), 0);
}

/// The trace of a bot's game, with the shell watching or not.
std::string TraceOf(int level, std::uint64_t seed, bool withShell) {
  LevelRun run(seed);
  std::ostringstream out;
  Trace trace(out, {"Board.currentSate", "WallHealth.Health", "GameManager.i", "Dot.column", "Dot.row"});
  // The trace is added before the shell in both kinds of run, so its place among the observers is
  // the same.
  run.engine.AddObserver(&trace);
  SaveFile save;
  const SceneList scenes = ShippedScenes();
  GameShell shell(save, scenes);
  std::ostringstream log;
  // The shell is built either way and only attached and updated here, which leaves its watching as
  // the one difference between the two runs.
  if (withShell) {
    shell.Attach(run.engine);
    shell.Screens().ChooseTitle(TitleItem::play);
  }
  run.Load(level);
  run.PlayToTheEnd(300.0, [&] {
    if (!withShell) return;
    shell.Update(run.engine, log);
    // Cues are taken every frame so that this call, too, is shown to leave the game alone.
    shell.TakeCues();
  });
  // The trace is detached before its text is read, so nothing more is written to it.
  run.engine.RemoveObserver(&trace);
  return out.str();
}

// The parameter is the seed given to both engine and bot; the test itself goes through the levels.
class ShellLeavesTheGameAlone : public ::testing::TestWithParam<int> {};

TEST_P(ShellLeavesTheGameAlone, TheTraceIsTheSameWithTheShellWatching) {
  const int levels = ShippedScenes().Count();
  for (int level = 0; level < levels; ++level) {
    const std::string off = TraceOf(level, static_cast<std::uint64_t>(GetParam()), false);
    const std::string on = TraceOf(level, static_cast<std::uint64_t>(GetParam()), true);
    // Two empty traces would be equal, so this makes sure that a game was really recorded.
    EXPECT_GT(off.size(), 1000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two very long traces.
    EXPECT_TRUE(off == on) << "level " << level << " seed " << GetParam() << ": the traces differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShellLeavesTheGameAlone, ::testing::Values(1, 7));

}  // namespace
}  // namespace bc

namespace bc {
namespace {

TEST(HudState, WholeHealthReachesZeroOnlyWhenTheWallHasFallen) {
  // Health rounds up, so 6.16 shows as 7 and 0.2 as 1. Zero, negative values and NaN show as 0.
  const std::pair<float, const char*> cases[] = {
      {100.0f, "100"}, {6.160821f, "7"}, {0.2f, "1"}, {0.0f, "0"}, {-3.5f, "0"}, {std::nanf(""), "0"}};
  for (const auto& [health, shown] : cases) EXPECT_EQ(WholeHealth(health), shown) << health;
}

TEST(HudState, ReadsTheWavesAndTheWallOfALevelAndNamesTheObjectsItStandsFor) {
  LevelRun run(3);
  run.Load(0);
  run.engine.Frame(kDt);
  WallHealth* wall = run.engine.FindOne<WallHealth>();
  ASSERT_NE(wall, nullptr);
  // The health is set after the frame and read with no frame in between, so the game cannot change
  // it. 61.6 rounds up to "62", and the bar is filled to 61.6 / 100 = 0.616.
  wall->Health = 61.6f;
  const HudState hud = HudState::Read(run.engine);
  EXPECT_TRUE(hud.shown);
  EXPECT_EQ(hud.waves, 3);
  EXPECT_EQ(hud.waveDone, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(hud.wallNumber, "62");
  EXPECT_NEAR(hud.wallFill, 0.616f, 1e-4f);
  EXPECT_EQ(hud.waveText, "0/3");
  std::vector<std::string> names;
  for (const SceneObject* o : HudState::ReplacedObjects(run.engine)) names.push_back(o->Name());
  // Sorting makes the check independent of the order in which the objects are found.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Tick 1", "Tick 2", "Tick 3", "Wall Bar", "Wall Health", "Wall Number",
                                             "Wave 1", "Wave 2", "Wave 3", "Wave Bar", "Wave Label"}));
}

TEST(HudState, NothingToShowWithoutALevel) {
  // This engine has no scene loaded, so Read and ReplacedObjects must cope with finding neither a
  // wall nor a GameManager.
  Engine engine(1);
  EXPECT_FALSE(HudState::Read(engine).shown);
  EXPECT_TRUE(HudState::ReplacedObjects(engine).empty());
}

}  // namespace
}  // namespace bc
