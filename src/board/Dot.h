#pragma once
#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Template.h"

namespace bc {

class Board;
class FindMatches;

/// One piece of the board: takes the player's swipe, trades places with its neighbour, judges
/// the swap half a second later, and glides a fifth of the way to its rest position every frame,
/// registering itself in the grid and asking for match scans while it moves.
class Dot : public Behaviour {
 public:
  /// Share of the remaining way a piece glides in one frame.
  static constexpr float kGlideFactor = 0.2f;
  /// Closer than this to its rest coordinate, a piece snaps onto it.
  static constexpr double kSnapDistance = 0.1;
  static constexpr double kCheckDelay = 0.5;
  static constexpr double kSwapBackHold = 0.45;
  static constexpr double kMarkerReleaseDelay = 0.7;

  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t previousColumn = 0;
  std::int32_t previousRow = 0;
  std::int32_t targetX = 0;
  std::int32_t targetY = 0;
  bool isMatched = false;
  Ref<FindMatches> findMatches;
  Ref<Board> board;
  Ref<SceneObject> otherDot;
  Vec3 firstTouchPosition{0.0f};
  Vec3 finalTouchPosition{0.0f};
  Vec3 tempPosition{0.0f};
  float swipeAngle = 0.0f;
  /// World units of pointer travel at depth 1, along x or z, that make a drag a swipe.
  static constexpr float kSwipeThreshold = 0.08f;
  float swipeResist = kSwipeThreshold;
  bool isRowBomb = false;
  TemplateRef selection_VFX = nullptr;
  bool checkMove = false;
  Ref<SceneObject> selector_1;
  Ref<SceneObject> selector_2;

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  bool isColumnBomb = false;  ///< cleared at the first frame, then read by nothing
  TemplateRef rowArrowEffect = nullptr;
  TemplateRef columnArrowEffect = nullptr;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPointerPress() override;
  void OnPointerDrag() override;
  void OnPointerRelease() override;
  void OnPointerHover() override;

  /// The world point at depth 1 in front of the main camera under a screen point (z ignored).
  Vec3 GetWorldCoordinate(const Vec3& mousePosition) const;
  /// Takes a drag beyond `swipeResist` as a swipe and swaps; a shorter one keeps the gate open.
  void CalculateAngle();
  /// Trades this piece with its neighbour in the direction of `swipeAngle` and starts the check.
  void MovePieces();
  /// Judges the swap 0.5 s later: hand over to the board's clearing, or trade back.
  Routine CheckMoveCo();

  /// This piece's board takes the player's input (Board::InputGateOpen).
  bool InputGateOpen() const;

  static void Describe(ClassBuilder<Dot>& c);

 private:
  Ref<SceneObject> PlaceSelectionMarker(SceneObject& piece) const;
  Vec3 PointerWorldPoint() const;
  /// The cell offset of the first direction whose angle and bounds allow a swap; false if none.
  bool ChooseNeighbour(int& dc, int& dr) const;
  bool HasNeighbour(int dc, int dr) const;
  /// Glides one axis (0: x towards targetX, 2: z towards targetY) and reports the movement.
  void GlideAxis(int axis, float target);
  void RegisterInGrid();
  void RemoveSelectionMarkers(double delay = 0.0);
  /// Empties `otherDot` if it still names this check's partner.
  void ForgetPartner(const Ref<SceneObject>& partner);

  bool pressArmed_ = false;  // an accepted press that has not swapped yet
};

}  // namespace bc
