#include "shell/Hint.h"

#include <algorithm>

#include "bot/Bot.h"
#include "board/Board.h"
#include "level/Tutorial.h"
#include "platform/Animator.h"

namespace bc {

void Hint::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) current_.reset();
}

void Hint::Clear() {
  idle_ = 0.0;
  current_.reset();
}

void Hint::OnSceneLoaded(Engine&, int, const std::string&) { Clear(); }

void Hint::OnPointer(Engine&, std::string_view kind, Vec2, int) {
  if (kind == "press") Clear();
}

bool Hint::TutorialShowsAMove(const Engine& engine) {
  const Tutorial* tutorial = engine.FindOne<Tutorial>();
  const Animator* hand = tutorial ? tutorial->handAnim.Get() : nullptr;
  return hand && hand->Object()->ActiveInHierarchy();
}

void Hint::OnFrameEnd(Engine& engine) {
  const Board* board = engine.FindOne<Board>();
  // While the tutorial's hand shows a move, a second one would only confuse.
  if (!board || !board->InputGateOpen() || TutorialShowsAMove(engine)) {
    // A board that stops taking input (a cascade, a wave's end) moves its pieces: start over.
    Clear();
    return;
  }
  idle_ += engine.DeltaTime();
  if (!enabled_ || current_ || idle_ < kIdleDelay - 1e-9) return;
  const std::vector<Bot::Move> moves = Bot::PossibleMoves(engine, *board);
  if (moves.empty()) return;
  // The swap that clears most pieces, the first in grid order among equals: one the player can
  // see at once, and the same every time.
  const auto best = std::max_element(moves.begin(), moves.end(),
                                     [](const Bot::Move& a, const Bot::Move& b) { return a.cleared < b.cleared; });
  current_ = HintSwap{best->column, best->row, best->dc, best->dr};
}

}  // namespace bc
