#include "bot/Bot.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardLines.h"
#include "board/Dot.h"
#include "board/WeaponKinds.h"
#include "horde/RagdollChecking.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"
#include "platform/Camera.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"

namespace bc {

namespace {

/// The board's kinds by cell, column by column; empty text for an empty cell.
class TagGrid {
 public:
  explicit TagGrid(const Board& board) : width_(board.width), height_(board.height) {
    tags_.resize(static_cast<std::size_t>(width_ * height_));
    for (int c = 0; c < width_; ++c)
      for (int r = 0; r < height_; ++r)
        if (const SceneObject* piece = board.At(c, r)) tags_[Index(c, r)] = piece->Tag();
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& At(int c, int r) const { return tags_[Index(c, r)]; }
  void Swap(int ac, int ar, int bc, int br) { std::swap(tags_[Index(ac, ar)], tags_[Index(bc, br)]); }

  static bool IsEmpty(const std::string& kind) { return kind.empty(); }

 private:
  std::size_t Index(int c, int r) const { return static_cast<std::size_t>(c * height_ + r); }
  int width_;
  int height_;
  std::vector<std::string> tags_;
};

struct Walker {
  Vec3 soon;  // where the zombie will be when the weapons land
  bool attacking;
};

std::vector<Walker> ZombiesAhead(const Engine& engine) {
  std::vector<Walker> out;
  for (const Zombies* z : engine.FindAll<Zombies>()) {
    const SceneObject* o = z->Object();
    if (const auto* r = o->GetComponent<RagdollChecking>(); r && r->ragdoll) continue;
    Vec3 p = o->GetTransform().Position();
    if (const auto* agent = o->GetComponent<NavAgent>(); agent && !z->attack) p = p + agent->Velocity() * Bot::kImpactLead;
    out.push_back({p, z->attack});
  }
  return out;
}

float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

int ZombiesHitFrom(const Board& board, const WeaponKind& kind, int c, int r, const std::vector<Walker>& zombies) {
  int hits = 0;
  if (kind.aimed) {
    const Vec3 target = board.TargetPoint(c, r);
    for (const Walker& z : zombies) hits += FlatDistance(z.soon, target) <= Bot::kBlastReach ? 1 : 0;
  } else {  // a bullet flies up its column
    for (const Walker& z : zombies)
      hits += (std::fabs(z.soon.x - static_cast<float>(c)) <= Bot::kBulletReach && z.soon.z > static_cast<float>(r)) ? 1 : 0;
  }
  return hits;
}

Bot::Move Score(const Board& board, TagGrid& grid, Bot::Move m, const std::vector<Walker>& zombies) {
  const int bc = m.column + m.dc;
  const int br = m.row + m.dr;
  grid.Swap(m.column, m.row, bc, br);
  std::vector<board_lines::Cell> cells;
  board_lines::AddLinesThrough(grid, m.column, m.row, cells);
  board_lines::AddLinesThrough(grid, bc, br, cells);
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  m.cleared = static_cast<int>(cells.size());
  for (const auto& [c, r] : cells) {
    const WeaponKind* kind = FindWeaponKind(grid.At(c, r));
    if (!kind) continue;
    ++m.weaponPieces;
    m.zombiesHit += ZombiesHitFrom(board, *kind, c, r, zombies);
  }
  grid.Swap(m.column, m.row, bc, br);
  return m;
}

/// The screen point a press on the piece aims at: the middle of its pick collider.
std::optional<Vec2> ScreenPointOf(const Camera& camera, const SceneObject& piece) {
  Vec3 world = piece.GetTransform().Position();
  if (const Collider* pick = piece.GetComponent<Collider>()) world = piece.GetTransform().TransformPoint(pick->Center());
  const Vec3 s = camera.WorldToScreenPoint(world);
  if (s.z <= camera.nearClip) return std::nullopt;
  return Vec2(s.x, s.y);
}

float TravelAtDepthOne(const Camera& camera, const Vec2& a, const Vec2& b) {
  const Vec3 p = camera.ScreenToWorldPoint(Vec3(a, 1.0f));
  const Vec3 q = camera.ScreenToWorldPoint(Vec3(b, 1.0f));
  return std::max(std::fabs(q.x - p.x), std::fabs(q.z - p.z));
}

/// A finger presses only what the screen shows: a piece whose press point is off the screen (or
/// behind the camera) cannot start a swipe.
bool Pressable(const Engine& engine, const Camera* camera, const SceneObject* piece) {
  if (!camera || !piece) return false;
  const auto at = ScreenPointOf(*camera, *piece);
  return at && at->x >= 0.0f && at->y >= 0.0f && at->x < static_cast<float>(engine.ScreenWidth()) &&
         at->y < static_cast<float>(engine.ScreenHeight());
}

}  // namespace

std::vector<Bot::Move> Bot::PossibleMoves(const Engine& engine, const Board& board) {
  TagGrid grid(board);
  const std::vector<Walker> zombies = ZombiesAhead(engine);
  const Camera* camera = Camera::Main(engine);
  std::vector<Move> moves;
  for (int c = 0; c < grid.Width(); ++c)
    for (int r = 0; r < grid.Height(); ++r)
      for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
        if (c + dc >= grid.Width() || r + dr >= grid.Height()) continue;
        const std::string& a = grid.At(c, r);
        const std::string& b = grid.At(c + dc, r + dr);
        if (a.empty() || b.empty() || a == b) continue;
        if (!Pressable(engine, camera, board.At(c, r))) continue;
        const Move m = Score(board, grid, Move{c, r, dc, dr, 0, 0, 0}, zombies);
        if (m.cleared > 0) moves.push_back(m);
      }
  return moves;
}

// A fixed odd constant mixed into the run's seed (the 64-bit golden ratio) and one splitmix64
// finaliser, so the bot's stream is unrelated to the game's for the same seed.
std::uint64_t Bot::SeedFor(std::uint64_t runSeed) {
  std::uint64_t z = runSeed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Bot::Bot(std::uint64_t runSeed) : rng_(SeedFor(runSeed)) {}

void Bot::BeforeFrame(Engine& engine) {
  if (swipe_) {
    Step(engine);
  } else if (const Board* board = engine.FindOne<Board>(); board && ReadyToSwipe(engine, *board)) {
    if (const auto move = Choose(engine, *board))
      if ((swipe_ = Plan(engine, *board, *move))) {
        lastSwipeStart_ = engine.Now();
        ++swipes_;
        Step(engine);
      }
  }
  engine.SetPointer(pointer_);
}

// The same gate the pieces obey, and nothing to do once the level is decided.
bool Bot::ReadyToSwipe(const Engine& engine, const Board& board) const {
  if (engine.Now() - lastSwipeStart_ < kMinSwipeInterval - 1e-9) return false;
  if (const GameManager* gm = engine.FindOne<GameManager>(); gm && gm->gameEnd) return false;
  return board.InputGateOpen();
}

// Hitting zombies first, then the most weapons; but a swap that hits nobody is saved for later
// unless the wall is already under attack (a fresh board may offer a better one).
std::optional<Bot::Move> Bot::Choose(const Engine& engine, const Board& board) {
  const std::vector<Move> moves = PossibleMoves(engine, board);
  if (moves.empty()) return std::nullopt;
  const auto key = [](const Move& m) { return std::pair{m.zombiesHit, m.weaponPieces}; };
  const auto best = key(*std::max_element(moves.begin(), moves.end(),
                                          [&](const Move& a, const Move& b) { return key(a) < key(b); }));
  if (best.first == 0) {
    const auto zombies = ZombiesAhead(engine);
    if (std::none_of(zombies.begin(), zombies.end(), [](const Walker& z) { return z.attacking; })) return std::nullopt;
  }
  std::vector<Move> equals;
  for (const Move& m : moves)
    if (key(m) == best) equals.push_back(m);
  return equals[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(equals.size())))];
}

// From the piece to its neighbour and on, far enough at depth 1 to count as a swipe.
std::optional<Bot::Swipe> Bot::Plan(const Engine& engine, const Board& board, const Move& move) const {
  const Camera* camera = Camera::Main(engine);
  const SceneObject* piece = board.At(move.column, move.row);
  const SceneObject* other = board.At(move.column + move.dc, move.row + move.dr);
  if (!camera || !piece || !other) return std::nullopt;
  const auto from = ScreenPointOf(*camera, *piece);
  const auto to = ScreenPointOf(*camera, *other);
  if (!from || !to) return std::nullopt;
  const float travel = TravelAtDepthOne(*camera, *from, *to);
  if (travel <= 1e-6f) return std::nullopt;
  const float stretch = std::max(1.5f, kSwipeTravel / travel);
  Swipe s{*from, *from + (*to - *from) * stretch, 0};
  const Vec2 screen(static_cast<float>(engine.ScreenWidth() - 1), static_cast<float>(engine.ScreenHeight() - 1));
  s.to = glm::clamp(s.to, Vec2(0.0f), screen);
  return s;
}

void Bot::Step(Engine&) {
  const int frame = swipe_->frame++;
  if (frame == 0) {
    pointer_.position = swipe_->from;
    pointer_.primary = true;
  } else if (frame <= kDragFrames) {
    const float along = static_cast<float>(frame) / static_cast<float>(kDragFrames);
    pointer_.position = swipe_->from + (swipe_->to - swipe_->from) * along;
  } else {
    pointer_.position = swipe_->to;
    pointer_.primary = false;
    swipe_.reset();
  }
}

}  // namespace bc
