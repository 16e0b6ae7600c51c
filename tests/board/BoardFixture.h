#pragma once
// A board scene built from a picture of its pieces, with a camera looking straight down at it
// and a picker that finds the piece whose cell is under a screen point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "board/AimedWeapon.h"
#include "board/Board.h"
#include "board/BoardClasses.h"
#include "board/Dot.h"
#include "board/FindMatches.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/physics/PhysicsClasses.h"

namespace bc::test {

/// Stands in for the thrown weapon when the weapons' Bomb is not registered: it only keeps its
/// target, which is all the board gives it.
class TargetDouble : public Behaviour, public AimedWeapon {
 public:
  Vec3 target{0.0f};
  void AimAt(const Vec3& aim) override { target = aim; }
  static void Describe(ClassBuilder<TargetDouble>& c) { c.Field("target", &TargetDouble::target); }
};

/// The board's tests link the board and the physics its pieces are picked with, not the game.
inline void RegisterBoardTestClasses() {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  RegisterBoardClasses();
  if (!Registry::Get().Find("Bomb")) Registry::Get().Add<TargetDouble>("Bomb");
}

/// The tag of a piece letter in a picture: the weapon kinds by their initials, others as they are.
inline std::string KindOf(char letter) {
  switch (letter) {
    case 'b': return "bomb";
    case 'g': return "granade";
    case 'm': return "missile";
    case 'u': return "bullet";
    default: return std::string(1, letter);
  }
}

struct BoardLayout {
  std::vector<std::string> rows;  ///< the picture, top row first; '.' leaves a cell empty
  int width = 0;                  ///< taken from the picture when it is given
  int height = 0;
  bool automatic = false;
  std::string dots = "xyz";       ///< letters of the piece templates, in order
  std::string extra;              ///< more Board fields, as JSON members
};

/// A board that adopts the pieces of a picture.
inline BoardLayout Placed(std::vector<std::string> rows, std::string dots = "xyz", std::string extra = "") {
  BoardLayout s;
  s.rows = std::move(rows);
  s.dots = std::move(dots);
  s.extra = std::move(extra);
  return s;
}

/// A board that generates its pieces from the templates of `dots`.
inline BoardLayout Generated(int width, int height, std::string dots, std::string extra = "") {
  BoardLayout s;
  s.width = width;
  s.height = height;
  s.automatic = true;
  s.dots = std::move(dots);
  s.extra = std::move(extra);
  return s;
}

/// Pieces are picked by their colliders, as in play.
inline constexpr const char* kPieceCollider =
    "{ \"type\": \"Collider\", \"shape\": \"box\", \"size\": [0.9, 0.5, 0.9] }";

inline std::string PieceTemplates(const std::string& letters) {
  std::ostringstream t;
  std::string seen;
  for (char l : letters) {
    if (l == '.' || seen.find(l) != std::string::npos) continue;
    seen += l;
    t << "\"Piece_" << l << "\": { \"tag\": \"" << KindOf(l) << "\", \"components\": ["
      << "{ \"type\": \"Dot\", \"selection_VFX\": \"Selection\" }," << kPieceCollider << ","
      << "{ \"type\": \"Shape\", \"kind\": \"sphere\", \"size\": [0.8, 0.8, 0.8] } ] },\n";
  }
  return t.str();
}

inline std::string BoardLevelText(const BoardLayout& layout) {
  const int h = layout.rows.empty() ? layout.height : static_cast<int>(layout.rows.size());
  const int w = layout.rows.empty() ? layout.width : static_cast<int>(layout.rows.front().size());
  std::string letters = layout.dots;
  for (const auto& r : layout.rows) letters += r;
  std::ostringstream s;
  s << "{ \"name\": \"BoardTest\", \"templates\": {\n" << PieceTemplates(letters);
  for (const char* k : {"bomb", "granade", "missile", "bullet"})
    s << "\"Effect_" << k << "\": { \"components\": [] },\n";
  for (const char* k : {"bomb", "granade", "missile"})
    s << "\"Weapon_" << k << "\": { \"tag\": \"Thrown\", \"components\": [ { \"type\": \"Bomb\" } ] },\n";
  s << "\"Weapon_bullet\": { \"tag\": \"bullet\", \"components\": [] },\n"
    << "\"CrossHair\": { \"components\": [] },\n"
    << "\"Selection\": { \"components\": [] } },\n";
  s << "\"objects\": [\n"
    << "{ \"name\": \"Main Camera\", \"tag\": \"MainCamera\", \"position\": [" << (w - 1) * 0.5 << ", 15, "
    << (h - 1) * 0.5 << "], \"rotation\": [90, 0, 0], \"components\": [ { \"type\": \"Camera\" } ] },\n"
    << "{ \"name\": \"Matches\", \"components\": [ { \"type\": \"FindMatches\" } ] },\n"
    << "{ \"name\": \"Board\", \"components\": [ { \"type\": \"Board\", \"width\": " << w << ", \"height\": " << h
    << ", \"isAutomaticGeneration\": " << (layout.automatic ? "true" : "false") << ", \"dots\": [";
  for (std::size_t k = 0; k < layout.dots.size(); ++k) s << (k ? ", " : "") << "\"Piece_" << layout.dots[k] << "\"";
  s << "], \"destroyEffect_Bomb\": \"Effect_bomb\", \"destroyEffect_Bullet\": \"Effect_bullet\","
    << " \"destroyEffect_Granade\": \"Effect_granade\", \"destroyEffect_Missile\": \"Effect_missile\","
    << " \"crossHair_Effect\": \"CrossHair\", \"Bomb\": \"Weapon_bomb\", \"granade\": \"Weapon_granade\","
    << " \"missile\": \"Weapon_missile\", \"bullet\": \"Weapon_bullet\"" << (layout.extra.empty() ? "" : ", ")
    << layout.extra << " } ], \"children\": [\n";
  bool first = true;
  for (int r = 0; r < h && !layout.rows.empty(); ++r)
    for (int c = 0; c < w; ++c) {
      const char l = layout.rows[static_cast<std::size_t>(h - 1 - r)][static_cast<std::size_t>(c)];
      if (l == '.') continue;
      s << (first ? "" : ",\n") << "{ \"name\": \"Placed " << c << " " << r << "\", \"tag\": \"" << KindOf(l)
        << "\", \"position\": [" << c << ", 0, " << r << "], \"components\": [ { \"type\": \"Dot\", \"column\": "
        << c << ", \"row\": " << r << ", \"selection_VFX\": \"Selection\" }, " << kPieceCollider << " ] }";
      first = false;
    }
  s << "] } ] }\n";
  return s.str();
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterBoardTestClasses(); }

  /// Loads the board and runs its first frame (start-up).
  void Load(const BoardLayout& layout, std::uint64_t seed = 1) {
    engine = std::make_unique<Engine>(seed);
    scene = LoadLevel(*engine, BoardLevelText(layout), "test.json", RegisterBoardTestClasses);
    ASSERT_NE(scene, nullptr);
    // Real picking goes through the pieces' colliders; the cell picker stands in elsewhere.
    if (realPicking) InstallPhysics(*engine);
    else engine->SetPicker([this](Vec2 screen) { return PieceUnder(screen); });
    engine->Frame(kFrame60);
  }

  Board& board() const { return *engine->FindOne<Board>(); }
  FindMatches& finder() const { return *engine->FindOne<FindMatches>(); }
  Dot* DotAt(int c, int r) const { return board().DotAt(c, r); }
  Camera& camera() const { return *Camera::Main(*engine); }
  GameState Gate() const { return board().currentSate; }

  SceneObject* PieceUnder(Vec2 screen) const {
    const Ray ray = camera().ScreenPointToRay(screen);
    if (std::fabs(ray.direction.y) < 1e-6f) return nullptr;
    const Vec3 p = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    return board().At(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z)));
  }

  Vec2 ScreenOf(int c, int r) const {
    const Vec3 s = camera().WorldToScreenPoint(Vec3(static_cast<float>(c), 0.0f, static_cast<float>(r)));
    return Vec2(s.x, s.y);
  }
  /// The screen point whose world point at depth 1 lies (dx, dz) away from that of `from`.
  Vec2 ScreenMovedBy(Vec2 from, float dx, float dz) const {
    const Vec3 w = camera().ScreenToWorldPoint(Vec3(from.x, from.y, 1.0f)) + Vec3(dx, 0.0f, dz);
    const Vec3 s = camera().WorldToScreenPoint(w);
    return Vec2(s.x, s.y);
  }

  void Pointer(Vec2 at, bool held, bool secondary = false) {
    engine->SetPointer(PointerState{at, held, secondary});
    engine->Frame(kFrame60);
  }
  /// Press over a cell, drag the pointer by a world offset, release: a frame each. Returns the
  /// time of the drag frame, in which the swipe is taken.
  double Swipe(int c, int r, float dx, float dz) {
    const Vec2 start = ScreenOf(c, r);
    Pointer(start, true);
    Pointer(ScreenMovedBy(start, dx, dz), true);
    const double swipeTime = engine->Now();
    Pointer(ScreenMovedBy(start, dx, dz), false);
    return swipeTime;
  }

  /// Runs frames until `done` holds (at most `limit` seconds); returns the time it first held.
  template <class F>
  double RunUntil(F&& done, double limit = 5.0) {
    const double end = engine->Now() + limit;
    while (!done() && engine->Now() < end) engine->Frame(kFrame60);
    return engine->Now();
  }

  std::vector<SceneObject*> RootsNamed(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : engine->Roots())
      if (o->Name() == name && !o->IsBeingRemoved()) out.push_back(o);
    return out;
  }
  static Vec3 TargetOf(const SceneObject& weapon) {
    const ClassInfo* bomb = Registry::Get().Find("Bomb");
    for (const auto& c : weapon.Components())
      if (c->Class() == bomb) return bomb->FindField("target")->get(*c).v;
    ADD_FAILURE() << weapon.Name() << " has no Bomb";
    return Vec3(0.0f);
  }
  int CountLog(const std::string& line) const {
    int n = 0;
    for (const auto& l : engine->GetLog().Lines()) n += l == line;
    return n;
  }

  bool realPicking = false;
  std::unique_ptr<SceneDesc> scene;
  std::unique_ptr<Engine> engine;
};

}  // namespace bc::test
