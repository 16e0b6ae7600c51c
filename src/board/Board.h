#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/GameState.h"
#include "board/KindGrid.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Template.h"

namespace bc {

class Dot;
class FindMatches;

/// The puzzle board: owns the grid of pieces, fills it at start, clears matched pieces and
/// launches their weapons, collapses and refills the columns, and shuffles a board that has no
/// possible move left. `currentSate` is the input gate that pieces and the level controller share.
class Board : public Behaviour {
 public:
  /// Consecutive shuffles that may all leave the board without a move before it stops trying.
  static constexpr int kMaxShuffles = 100;
  /// The widest and tallest board a level may ask for (the shipped ones are at most 8). A 16 x 16
  /// board with the bot costs about half a millisecond a frame; 32 x 32 costs over 6 ms standing
  /// still, and its pieces are too small to touch on a phone.
  static constexpr int kMaxSide = 16;
  /// Redraws of a piece template while it would complete a line at generation.
  static constexpr int kMaxRedraws = 100;
  // The settle cycle, in seconds.
  /// From the clearing to the columns' collapse.
  static constexpr double kCollapseDelay = 0.9;
  /// From the collapse to the start of the refill routine.
  static constexpr double kRefillStartDelay = 0.15;
  /// From the refill routine's start (the gate shuts) to the new pieces.
  static constexpr double kRefillDelay = 0.1;
  /// From the new pieces to the look for a cascade or a deadlock.
  static constexpr double kSettleDelay = 0.45;
  /// The gate stays shut this long after a cascade's clearing.
  static constexpr double kCascadeHold = 0.9;
  /// The gate stays shut this long after a shuffle.
  static constexpr double kShuffleHold = 0.5;
  /// From the clearing to the weapon's launch.
  static constexpr double kLaunchDelay = 0.75;
  /// How long a clearing effect and the aim marker stay.
  static constexpr double kEffectLifetime = 1.0;
  static constexpr double kMarkerLifetime = 2.0;
  /// Target points lie this far below the board's plane.
  static constexpr float kTargetDrop = 0.3f;

  bool isAutomaticGeneration = false;
  GameState currentSate = GameState::move;
  std::int32_t width = 0;
  std::int32_t height = 0;
  float offset = 0.0f;
  std::vector<TemplateRef> dots;
  TemplateRef destroyEffect_Bomb = nullptr;
  TemplateRef destroyEffect_Bullet = nullptr;
  TemplateRef destroyEffect_Granade = nullptr;
  TemplateRef destroyEffect_Missile = nullptr;
  TemplateRef crossHair_Effect = nullptr;

 private:
  /// The grid, [column, row] stored column by column (index column × height + row).
  std::vector<Ref<Dot>> allDots;
  Ref<FindMatches> findMatches;
  float gridSpacingOffset = 1.0f;

 public:
  Vec3 gridOrigin{0.0f};

 private:
  Vec3 tempPosition{0.0f};

 public:
  float normalInitPos = 6.0f;
  float incSpacing = 0.5f;
  TemplateRef Bomb = nullptr;
  TemplateRef granade = nullptr;
  TemplateRef missile = nullptr;
  TemplateRef bullet = nullptr;

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  std::vector<Ref<SceneObject>> childs;
  TemplateRef tilePrefab = nullptr;

  /// Written whenever the board clears matched pieces that no settle cycle held (it never should).
  static constexpr const char* kStrandedMatchesLine = "stranded matches cleared";

  void OnFirstFrame() override;
  /// Clears matched pieces that no settle cycle or swap check will clear (see SettleWork).
  void OnFrame() override;

  /// Held by every settle routine of the board and every swap check of a piece while it runs:
  /// together they are the one settle cycle under way. The gate opens only when the last of them
  /// ends, so two cycles never interleave. While none is held, nothing would ever clear a matched
  /// piece: the board then clears it itself, so the gate that matched pieces hold shut opens again.
  class SettleWork {
   public:
    explicit SettleWork(Board* board);
    ~SettleWork();
    SettleWork(const SettleWork&) = delete;
    SettleWork& operator=(const SettleWork&) = delete;

   private:
    Ref<Board> board_;
  };

  /// Some work of a settle cycle is still pending (a swap check, a collapse, a refill, a shuffle).
  bool Settling() const { return settleWork_ > 0; }
  /// Opens the gate for the caller's work as it ends, unless other work of the cycle is still
  /// pending: then the last of it opens the gate.
  void OpenGateAfter(const SettleWork& mine);
  /// Every cell of the grid holds a piece.
  bool GridIsFull() const;

  // ---- The grid ----
  /// The piece in a cell; nullptr for an empty cell or one outside the grid.
  SceneObject* At(int column, int row) const;
  Dot* DotAt(int column, int row) const;
  /// Puts a piece (an object with a Dot, or nullptr to empty it) into a cell inside the grid.
  void SetAt(int column, int row, SceneObject* piece);
  bool InGrid(int column, int row) const;
  /// Where the board creates the piece of a cell (its rest position lies `offset` nearer).
  Vec3 CellPosition(int column, int row) const;
  /// Where the weapon of a piece cleared from a cell is aimed.
  Vec3 TargetPoint(int column, int row) const;
  /// The kinds of the grid's pieces; equal tags give equal numbers, empty cells KindGrid::kEmpty.
  KindGrid ReadKinds() const;

  // ---- What the pieces, the spawners and the level controller ask ----
  /// Clears every matched piece, launches the weapons of weapon kinds and starts the collapse.
  void DestroyMatches();
  /// Some piece in the grid is marked matched.
  bool MatchesOnBoard() const;
  /// No swap of a piece with its +column or +row neighbour leaves a line on the board.
  bool IsDeadLocked() const;
  /// Nothing for the board to do of its own: no matched piece, and a move to make. The spawners
  /// wait for it between waves, and the level controller before it stages a wave or the finish.
  bool IsCalm() const { return !MatchesOnBoard() && !IsDeadLocked(); }
  /// The board takes a player's press or drag: the gate stands open and the board is calm. The
  /// pieces, the bot and the hint all ask this, so none can judge the board differently.
  bool InputGateOpen() const { return currentSate == GameState::move && IsCalm(); }

  // ---- The trial swap, step by step (the deadlock test's plain form) ----
  /// Exchanges the contents of [column, row] and the cell `direction` away (fractions dropped).
  void SwitchPieces(int column, int row, const Vec3& direction);
  /// Some three cells in a column or a row hold pieces of one kind (marks are ignored).
  bool CheckForMatches() const;
  /// A trial swap: switch, check, switch back.
  bool SwitchAndCheck(int column, int row, const Vec3& direction);

  static void Describe(ClassBuilder<Board>& c);

 private:
  void SetUp();
  void InitialSetup();
  bool MatchesAt(int column, int row, const std::string& kind) const;
  SceneObject* CreatePiece(int column, int row, const Template& piece);

  void ClearStrandedMatches();
  /// The stranded-match clearing while the board is disabled (between waves, at the finish).
  Routine WatchStrandedMatchesWhileDisabled();
  void DestroyMatchesAt(int column, int row);
  void ShowClearing(const SceneObject& piece, int column, int row);
  Routine SpawnItems(Vec3 startPos, Vec3 target, TemplateRef item);
  /// Gives a thrown weapon its target point, through its AimedWeapon when it has one.
  static void AimWeapon(SceneObject& weapon, const Vec3& target);

  Routine DecreaseRowCo();
  void CollapseColumns();
  void RefillBoard();
  Routine FillBoardCo();

  void ShuffleBoard();
  void DealPiecesAtRandom();
  Routine ShuffleBoardCoCo();
  /// Shuts the gate, shuffles and logs the deadlock; the caller opens the gate kShuffleHold later.
  void ShuffleWithGateShut();

  std::int16_t KindIdOf(const SceneObject& piece) const;
  std::size_t CellIndex(int column, int row) const;

  int gridWidth_ = 0;   // the grid as made at start-up
  int gridHeight_ = 0;
  int shufflesInARow_ = 0;
  int settleWork_ = 0;  // SettleWork held now
  mutable std::vector<std::string> kindNames_;
  mutable std::vector<std::int16_t> kindOfTag_;  // by tag id; -1 until seen
  // The deadlock answer for the kinds it was computed on; callers ask several times per frame.
  mutable KindGrid deadlockKinds_;
  mutable bool deadlockAnswer_ = true;
  mutable bool deadlockKnown_ = false;
};

}  // namespace bc
