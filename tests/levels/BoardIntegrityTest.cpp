// The board keeps its own state sound under real play: the games and inputs that once broke it
// (a swipe landing while another settle cycle was under way, a finger held down through the
// gate's shutting and opening, a press the gate refused) now leave every piece in one cell of
// its own, and one press swaps at most once.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "GameClasses.h"
#include "bot/Bot.h"
#include "tools/Runner.h"
#include "board/Board.h"
#include "board/BoardInvariants.h"
#include "board/Dot.h"
#include "platform/Engine.h"
#include "platform/SceneList.h"
#include "platform/Services.h"

namespace bc::test {
namespace {

/// Counts the swaps the board took: each starts a piece's check window.
class SwapCounter : public EngineObserver {
 public:
  void OnFrameEnd(Engine& engine) override {
    std::set<const Dot*> checking;
    engine.VisitClass<Dot>(true, [&](Dot& d) {
      if (d.checkMove) checking.insert(&d);
      return true;
    });
    for (const Dot* d : checking) swaps += !checking_.contains(d);
    checking_ = std::move(checking);
  }
  int swaps = 0;

 private:
  std::set<const Dot*> checking_;
};

struct Case {
  const char* name;
  const char* scene;  ///< a level file, or nullptr for a shipped level
  int level;
  const char* input;  ///< a pointer script, or nullptr for the bot
  std::uint64_t seed;
  double dt;
  double duration;    ///< < 0: until the level is decided
  int swaps;          ///< swaps the board must take; < 0: any
};

const std::string kSource = BARRICADE_SOURCE_DIR;

const Case kCases[] = {
    // Another cycle's collapse moved a swapped pair, and its swap-back stacked two pieces in a cell.
    {"SwapBackAfterAnotherCollapse", nullptr, 0, nullptr, 30, 1.0 / 60.0, -1.0, -1},
    // A held drag swiped again in the gate's reopened window; a piece then fell out of the grid.
    {"HeldDragInTheReopenedGate", nullptr, 1, nullptr, 2, 0.0166667, -1.0, -1},
    // A collapse and another cycle's deadlock test in one frame: a shuffle over holes.
    {"ShuffleOverACollapse", nullptr, 1, nullptr, 17, 1.0 / 60.0, -1.0, -1},
    // A second swipe pressed in the middle of the first one's cascade is refused.
    {"SecondSwipeDuringACascade", "tests/scenes/board_swipe.json", 0, "tests/scenes/board_overlap.input", 1,
     1.0 / 60.0, 12.0, 1},
    // A press held still through the countdown never swaps.
    {"PressHeldStill", nullptr, 0, "tests/scenes/hold.input", 7, 1.0 / 60.0, 7.0, 0},
    // A swipe whose finger stays down swaps once, however often the gate reopens.
    {"SwipeHeldDown", "tests/scenes/board_swipe.json", 0, "tests/scenes/board_draghold.input", 1, 1.0 / 60.0, 5.0,
     1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BoardIntegrity : public ::testing::TestWithParam<Case> {};

TEST_P(BoardIntegrity, EveryPieceKeepsOneCellAndOnePressSwapsOnce) {
  const Case& c = GetParam();
  RunOptions o;
  o.levelsDir = kSource + "/levels";
  if (c.scene) o.sceneFile = kSource + "/" + c.scene;
  else o.level = c.level;
  if (c.input) o.inputFile = kSource + "/" + c.input;
  else o.bot = true;
  o.seed = c.seed;
  o.dt = c.dt;
  o.duration = c.duration;
  o.untilEnd = c.duration < 0.0;
  o.maxTime = 600.0;
  o.echoLog = false;
  BoardInvariants board;
  SwapCounter counter;
  o.observers = {&board, &counter};
  std::ostringstream err;
  const auto summary = PlayHeadless(o, err);
  ASSERT_TRUE(summary.has_value()) << err.str();
  EXPECT_FALSE(board.FirstBreak().has_value()) << *board.FirstBreak();
  EXPECT_EQ(board.StrandedClears(), 0);
  if (c.duration < 0.0) {
    EXPECT_NE(summary->outcome, Outcome::running);
  }
  if (c.swaps >= 0) {
    EXPECT_EQ(counter.swaps, c.swaps);
  }
}

INSTANTIATE_TEST_SUITE_P(Reproducers, BoardIntegrity, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The bot judges the board by the pieces' own gate: with the gate shut, or with a piece marked
// matched, it starts no swipe, and it swipes again once the board takes input.
TEST(BotAndBoard, TheBotStartsASwipeOnlyWhenTheBoardTakesInput) {
  RegisterAllClasses();
  Engine engine(3);
  InstallServices(engine);
  engine.GetLog().SetEcho(false);
  SceneList list;
  std::string error;
  ASSERT_TRUE(SceneList::Read(kSource + "/levels/scenes.json", list, error)) << error;
  engine.SetSceneList(list);
  std::vector<std::string> errors;
  ASSERT_TRUE(engine.LoadSceneNow(0, errors)) << ::testing::PrintToString(errors);
  Bot bot(3);
  int refused = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Board* board = engine.FindOne<Board>();
    ASSERT_NE(board, nullptr);
    // Every other frame the board is made to refuse input for the bot's look alone.
    const int trial = frame % 4;
    Dot* marked = trial == 1 ? board->DotAt(0, 0) : nullptr;
    const GameState gate = board->currentSate;
    if (trial == 3) board->currentSate = GameState::wait;
    if (marked) marked->isMatched = true;
    const bool takesInput = board->InputGateOpen();
    const int before = bot.Swipes();
    bot.BeforeFrame(engine);
    if (bot.Swipes() > before) {
      EXPECT_TRUE(takesInput) << "frame " << frame << ": a swipe started on a board that takes no input";
    } else if (!takesInput && (trial == 1 || trial == 3)) {
      ++refused;
    }
    board->currentSate = gate;
    if (marked) marked->isMatched = false;
    engine.Frame(1.0 / 60.0);
  }
  EXPECT_GE(bot.Swipes(), 5);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace bc::test
