/*
 * Turns engine events into short-lived drawing state. The clone and remove hooks record pieces,
 * weapon trails, blasts, splats and pops, the frame-end hook follows what moves and discards much
 * of what has expired, and a scene load empties it all. Nudges and AddTo read that state without
 * changing it, so drawing twice advances nothing. Every age is measured from a stored game time,
 * so the `now` given to Nudges must come from the same clock.
 */
#include "shell/view/SceneEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "board/Board.h"
#include "board/Dot.h"
#include "horde/RagdollChecking.h"
#include "weapons/Bomb.h"
#include "render/ProceduralArt.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"

namespace bc {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMoved = 1e-4f;
constexpr float kLandingRingRadius = 0.7f;
constexpr float kFlashGrowth = 1.15f;

bool IsWeapon(const SceneObject& o) { return o.GetComponent<Bomb>() || o.GetComponent<Bullet>(); }

/// A shape grown by `scale` about its own middle and lightened toward white by `fade` (0–1): the
/// scene is drawn opaque, so fading is toward the light.
ShapeInstance Faded(const ShapeInstance& s, float scale, float fade, Vec3 shift = Vec3(0.0f)) {
  // Column 3 of the matrix holds the shape's position. Read from the right, the product moves that
  // point to the origin, scales there and moves it back with `shift` added; scaling without the
  // two moves would also push the shape away from the world's origin.
  const Vec3 middle(s.model[3]);
  Mat4 model = glm::translate(Mat4(1.0f), middle + shift) * glm::scale(Mat4(1.0f), Vec3(scale)) *
               glm::translate(Mat4(1.0f), -middle) * s.model;
  // Each channel covers the `fade` part of its way to 1: 0.4 at a fade of 0.5 becomes 0.4 + 0.6 *
  // 0.5 = 0.7.
  return {model, s.color + (Vec3(1.0f) - s.color) * fade};
}

/// The cells of every board in the engine drawn as tiles, where its pieces come to rest.
void AddBoardTiles(ShapeCollector& shapes, const Engine& engine) {
  ArtShapes tiles;
  engine.VisitClass<Board>(false, [&](Board& board) {
    // Where the pieces come to rest: a piece glides to its column and row in whole metres.
    std::vector<Vec3> cells;
    for (int column = 0; column < board.width; ++column)
      for (int row = 0; row < board.height; ++row)
        cells.emplace_back(static_cast<float>(column), 0.0f, static_cast<float>(row));
    art::BoardTiles(cells, 1.0f, board.height, tiles);
    return true;
  });
  for (const auto& [kind, s] : tiles) shapes.AddExtra(kind, s);
}

}  // namespace

// A new piece falls first, quickly and then slower, and its age is counted afresh for the bounce.
// At 0.075 s half the fall is left, so it is 0.6 * 0.25 = 0.15 above its place.
float SceneEffects::LandingHeight(double age, bool droppedIn) {
  if (droppedIn) {
    if (age < 0.0) return kDropInHeight;
    if (age < kDropInLength) {
      const float left = 1.0f - static_cast<float>(age / kDropInLength);
      return kDropInHeight * left * left;
    }
    age -= kDropInLength;
  }
  // A piece that has not landed yet keeps `landed` at -1e9, so its age is huge and it lies flat.
  if (age < 0.0 || age >= kBounceLength) return 0.0f;
  const float t = static_cast<float>(age / kBounceLength);
  // The factor 1 - t lets the bounce die out gently at its end; halfway through, the height is
  // 0.12 * 1 * 0.5 = 0.06.
  return kBounceHeight * std::sin(kPi * t) * (1.0f - t);
}

// Pieces at rest are left out, so an object missing from the map has no offset.
std::unordered_map<const SceneObject*, Vec3> SceneEffects::Nudges(double now) const {
  std::unordered_map<const SceneObject*, Vec3> out;
  for (const auto& [object, piece] : pieces_) {
    const float h = LandingHeight(now - piece.landed, piece.droppedIn);
    if (h > 0.0f) out.emplace(object, Vec3(0.0f, h, 0.0f));
  }
  return out;
}

void SceneEffects::AddTo(ShapeCollector& shapes, const Engine& engine) const {
  AddBoardTiles(shapes, engine);
  const double now = engine.Now();
  for (const Pop& pop : pops_) {
    const float t = static_cast<float>(std::clamp((now - pop.born) / kPopLength, 0.0, 1.0));
    // Finished pops stay in the list until another piece is removed or a scene loads, so they are
    // passed over here.
    if (t >= 1.0f) continue;
    for (const auto& [kind, s] : pop.shapes) shapes.AddExtra(kind, Faded(s, 1.0f + 0.6f * t, t));
  }
  ArtShapes art;
  for (const Trail& trail : trails_) {
    // The weapon may be gone since the last frame end, which is when its trail would be dropped.
    const SceneObject* object = trail.object.Get();
    if (!object || !object->ActiveInHierarchy()) continue;
    const bool thrown = object->GetComponent<Bomb>() != nullptr;
    art::Ribbon(trail.places, thrown ? Vec3(1.0f, 0.7f, 0.35f) : Vec3(1.0f, 0.95f, 0.7f), art);
    if (const Bomb* bomb = object->GetComponent<Bomb>(); bomb && !bomb->grounded)
      art::LandingRing(bomb->target, kLandingRingRadius, now, art);
  }
  for (const BlastMark& b : blasts_) art::Blast(b.at, b.radius, now - b.born, b.seed, art);
  for (const SplatMark& s : splats_) art::Splat(s.at, now - s.born, s.seed, art);
  // The pieces of a line that formed flash, a pale shell pulsing round each, until they clear.
  const float flash = 0.45f + 0.35f * static_cast<float>(std::sin(now * 40.0));
  // `flash` swings between 0.1 and 0.8. The shell is 1.15 times the piece's size so that it lies
  // outside the opaque piece instead of being hidden in it.
  engine.VisitClass<Dot>(false, [&](Dot& dot) {
    if (!dot.isMatched || !dot.Object()->ActiveInHierarchy()) return true;
    for (const auto& [kind, s] : shapes.ShapesOf(*dot.Object())) art.push_back({kind, Faded(s, kFlashGrowth, flash)});
    return true;
  });
  for (const auto& [kind, s] : art) shapes.AddExtra(kind, s);
}

void SceneEffects::OnSceneLoaded(Engine&, int, const std::string&) {
  pops_.clear();
  pieces_.clear();
  trails_.clear();
  blasts_.clear();
  splats_.clear();
  // Pieces cloned before the new scene's first frame ends then appear in place instead of dropping
  // in.
  started_ = false;
}

void SceneEffects::OnClone(Engine& engine, const Template&, SceneObject& clone) {
  if (started_ && clone.GetComponent<Dot>()) {
    Piece p;
    p.position = clone.GetTransform().Position();
    p.row = clone.GetComponent<Dot>()->row;
    p.landed = engine.Now();
    p.droppedIn = true;
    // OnFrameEnd finds this entry already there and keeps its landing time and `droppedIn`, which
    // start the fall.
    pieces_[&clone] = p;
  }
  if (IsWeapon(clone)) trails_.push_back({Ref<SceneObject>(&clone), {}});
  if (const Explosion* e = clone.GetComponent<Explosion>()) {
    // Blasts are removed at frame end, so the list's size tells apart the seeds of blasts made in
    // the same frame.
    const auto seed = static_cast<std::uint32_t>(blasts_.size() * 7919u + static_cast<std::uint32_t>(engine.FrameCount()));
    blasts_.push_back({clone.GetTransform().Position(), std::clamp(e->blastRadius, 0.8f, 3.0f), engine.Now(), seed});
  }
}

void SceneEffects::OnRemove(Engine& engine, SceneObject& object) {
  // The key is a plain pointer, and a later object could be given the same address and inherit
  // this piece's state.
  pieces_.erase(&object);
  // A zombie that died (its death effect left), not one cleared with its scene.
  if (const RagdollChecking* body = object.GetComponent<RagdollChecking>(); body && body->ragdollVFX_ON) {
    const Vec3 at = object.GetTransform().Position();
    splats_.push_back({at, engine.Now(), static_cast<std::uint32_t>(object.CreationNumber())});
  }
  if (!object.GetComponent<Dot>()) return;
  std::erase_if(pops_, [&](const Pop& p) { return engine.Now() - p.born >= kPopLength; });
  // The shapes are copied now, while the object can still be read; the pop outlives it.
  pops_.push_back({capture_.ShapesOf(object), engine.Now()});
}

void SceneEffects::OnFrameEnd(Engine& engine) {
  started_ = true;
  now_ = engine.Now();
  // Entries that the visit below does not mark again are erased after it.
  for (auto& [object, piece] : pieces_) piece.seen = false;
  engine.VisitClass<Dot>(false, [&](Dot& dot) {
    const SceneObject* object = dot.Object();
    const Vec3 at = object->GetTransform().Position();
    auto [it, fresh] = pieces_.try_emplace(object);
    Piece& p = it->second;
    p.seen = true;
    if (fresh) {
      p.position = at;
      p.row = dot.row;
      return true;
    }
    // A lower row starts a drop, and the first later check that finds the piece within 0.0001 of
    // its last position ends it.
    if (dot.row < p.row) p.dropping = true;
    const bool moved = glm::length(at - p.position) > kMoved;
    if (p.dropping && !moved) {
      p.dropping = false;
      // Without this, LandingHeight would play the fall from above again before the bounce.
      p.droppedIn = false;
      p.landed = now_;
    }
    p.position = at;
    p.row = dot.row;
    return true;
  });
  std::erase_if(pieces_, [](const auto& entry) { return !entry.second.seen; });
  for (Trail& trail : trails_) {
    if (const SceneObject* o = trail.object.Get()) {
      trail.places.insert(trail.places.begin(), o->GetTransform().Position());
      // The list holds the present place and 14 earlier ones, 15 in all.
      if (trail.places.size() > static_cast<std::size_t>(kTrailLength + 1)) trail.places.pop_back();
    }
  }
  std::erase_if(trails_, [](const Trail& t) { return !t.object; });
  std::erase_if(blasts_, [&](const BlastMark& b) { return now_ - b.born >= art::BlastLifetime(); });
  std::erase_if(splats_, [&](const SplatMark& s) { return now_ - s.born >= art::kSplatLength; });
}

}  // namespace bc
