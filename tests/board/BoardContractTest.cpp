// The board's contracts: a broken one stops the program and says what went wrong. Built only
// where the contracts are checked (debug and sanitizer builds), as the engine's are.
#include <string>

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/BoardInvariants.h"

namespace bc::test {
namespace {

// Two rows: swapping the z at [2, 0] with the bomb at [3, 0] makes the line b b b.
const BoardLayout kBombLineOneSwapAway = Placed({"xyzx", "bbzb"});

class BoardContracts : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(BoardContracts, AThrownWeaponWithNothingToTakeItsTargetStopsTheGame) {
  std::string text = BoardLevelText(kBombLineOneSwapAway);
  // The bomb's weapon tagged as a thrown kind but carrying no Bomb: nothing would take its aim.
  ReplaceAll(text, "\"Weapon_bomb\": { \"tag\": \"Thrown\", \"components\": [ { \"type\": \"Bomb\" } ] }",
             "\"Weapon_bomb\": { \"tag\": \"bomb\", \"components\": [] }");
  EXPECT_DEATH(
      {
        engine = std::make_unique<Engine>(1);
        scene = LoadLevel(*engine, text, "test.json", RegisterBoardTestClasses);
        engine->SetPicker([this](Vec2 screen) { return PieceUnder(screen); });
        engine->Frame(kFrame60);
        Swipe(2, 0, 0.2f, 0.0f);
        RunFor(*engine, 3.0);
      },
      "contract broken: .*the weapon \"Weapon_bomb[^\"]*\" \\(tag \"bomb\"\\) was launched with no target");
}

TEST_F(BoardContracts, APieceInTwoCellsStopsTheGameAtTheEndOfTheFrame) {
  Load(kBombLineOneSwapAway);
  BoardInvariants invariants(/*stopOnBreak=*/true);
  engine->AddObserver(&invariants);
  board().SetAt(1, 1, board().At(0, 1));
  EXPECT_DEATH(engine->Frame(kFrame60),
               "contract broken: .*the board broke its own state: frame .*is in two cells, \\[0, 1\\] and \\[1, 1\\]");
  engine->RemoveObserver(&invariants);
}

}  // namespace
}  // namespace bc::test
