#include "render/ProceduralArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace bc::art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kGroundLift = 0.03f;  // marks lie this far above the ground so they are not hidden in it
constexpr float kTileTop = 0.02f;     // a board cell's top, over the ground planes the board lies on

/// A small hash-based stream of numbers in 0 … 1: the same for the same seed on every machine,
/// and apart from the game's own random engine.
class Jitter {
 public:
  explicit Jitter(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0xffffff);
  }

 private:
  std::uint32_t state_;
};

Mat4 Placed(Vec3 at, Vec3 size) { return glm::scale(glm::translate(Mat4(1.0f), at), size); }

/// The unit cylinder (along y) stretched from `a` to `b`, `width` across.
Mat4 Segment(Vec3 a, Vec3 b, float width) {
  const Vec3 d = b - a;
  const float length = glm::length(d);
  const Vec3 up(0.0f, 1.0f, 0.0f);
  Mat4 turn(1.0f);
  if (length > 1e-6f) {
    const Vec3 dir = d / length;
    const Vec3 axis = glm::cross(up, dir);
    const float s = glm::length(axis);
    const float c = glm::dot(up, dir);
    if (s > 1e-6f) turn = glm::rotate(Mat4(1.0f), std::atan2(s, c), axis / s);
    else if (c < 0.0f) turn = glm::rotate(Mat4(1.0f), kPi, Vec3(1.0f, 0.0f, 0.0f));
  }
  return glm::translate(Mat4(1.0f), (a + b) * 0.5f) * turn * glm::scale(Mat4(1.0f), Vec3(width, length, width));
}

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float Ground(Vec3 at) { return std::max(at.y, 0.0f) + kGroundLift; }

}  // namespace

void Ribbon(const std::vector<Vec3>& places, Vec3 colour, ArtShapes& out) {
  if (places.size() < 2) return;
  const float count = static_cast<float>(places.size() - 1);
  for (std::size_t k = 1; k < places.size(); ++k) {
    const float age = static_cast<float>(k) / count;  // 0 at the weapon, 1 at the far end
    const float width = kRibbonWidth * (1.0f - 0.85f * age);
    out.push_back({MeshKind::cylinder, {Segment(places[k - 1], places[k], width), Mix(colour, Vec3(0.92f, 0.9f, 0.86f), age)}});
  }
}

void LandingRing(Vec3 target, float radius, double time, ArtShapes& out) {
  constexpr int kPieces = 12;
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(time * 8.0));
  const float r = radius * (0.92f + 0.08f * pulse);
  const Vec3 colour = Mix(Vec3(0.85f, 0.12f, 0.08f), Vec3(1.0f, 0.55f, 0.2f), pulse);
  const float y = Ground(target);
  const float piece = 2.0f * kPi * r / kPieces * 0.7f;
  for (int i = 0; i < kPieces; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kPieces;
    const Vec3 at(target.x + r * std::cos(a), y, target.z + r * std::sin(a));
    const Mat4 model = glm::rotate(glm::translate(Mat4(1.0f), at), -a + kPi * 0.5f, Vec3(0.0f, 1.0f, 0.0f)) *
                       glm::scale(Mat4(1.0f), Vec3(piece, 0.03f, 0.07f));
    out.push_back({MeshKind::box, {model, colour}});
  }
  // A dot in the middle: where the weapon itself comes down.
  out.push_back({MeshKind::cylinder, {Placed(Vec3(target.x, y, target.z), Vec3(0.16f, 0.02f, 0.16f)), colour}});
}

void Blast(Vec3 at, float radius, double age, std::uint32_t seed, ArtShapes& out) {
  if (age < 0.0) return;
  const float t = static_cast<float>(age);
  const float ground = Ground(at);
  const Vec3 base(at.x, ground, at.z);
  // The fireball swells fast, then shrinks as it cools from white-yellow through orange to a
  // dull red; a hotter core burns in it for its first moments.
  if (age < kFireballLength) {
    const float u = t / static_cast<float>(kFireballLength);
    const float grow = u < 0.35f ? 1.0f - (1.0f - u / 0.35f) * (1.0f - u / 0.35f) : 1.0f - (u - 0.35f) / 0.65f;
    const float r = radius * (0.25f + 0.75f * grow);
    const Vec3 hot(1.0f, 0.95f, 0.6f), warm(1.0f, 0.5f, 0.1f), cool(0.45f, 0.1f, 0.05f);
    const Vec3 colour = u < 0.4f ? Mix(hot, warm, u / 0.4f) : Mix(warm, cool, (u - 0.4f) / 0.6f);
    out.push_back({MeshKind::sphere, {Placed(base + Vec3(0.0f, r * 0.6f + 0.4f * t, 0.0f), Vec3(2.0f * r)), colour}});
    if (u < 0.3f) out.push_back({MeshKind::sphere, {Placed(base + Vec3(0.0f, r * 0.6f, 0.0f), Vec3(1.1f * r)), Vec3(1.0f, 1.0f, 0.85f)}});
  }
  Jitter jitter(seed);
  // Smoke: puffs that rise, spread and grow, darkening, then thin away.
  constexpr int kPuffs = 3;
  for (int i = 0; i < kPuffs; ++i) {
    const float a = 2.0f * kPi * (static_cast<float>(i) + jitter.Next()) / kPuffs;  // few, big: each is a whole sphere
    const float start = 0.1f + 0.15f * jitter.Next();
    const float s = (t - start) / static_cast<float>(kSmokeLength - start);
    if (s <= 0.0f || s >= 1.0f) continue;
    const float spread = radius * (0.3f + 0.5f * s);
    const Vec3 p = base + Vec3(std::cos(a) * spread, 0.5f + 2.2f * s + 0.3f * jitter.Next(), std::sin(a) * spread);
    const float size = radius * (0.35f + 0.6f * s) * (s < 0.8f ? 1.0f : (1.0f - s) / 0.2f);
    out.push_back({MeshKind::sphere, {Placed(p, Vec3(size)), Mix(Vec3(0.42f, 0.4f, 0.38f), Vec3(0.2f, 0.19f, 0.18f), s)}});
  }
  // Debris: chips of stone and earth thrown out and falling back.
  constexpr int kChips = 6;
  constexpr float kGravity = 9.8f;
  if (age < kDebrisLength) {
    for (int i = 0; i < kChips; ++i) {
      const float a = 2.0f * kPi * jitter.Next();
      const float out_speed = 2.0f + 3.0f * jitter.Next();
      const float up = 3.5f + 3.0f * jitter.Next();
      const float size = 0.08f + 0.1f * jitter.Next();
      Vec3 p = base + Vec3(std::cos(a) * out_speed * t, up * t - 0.5f * kGravity * t * t, std::sin(a) * out_speed * t);
      p.y = std::max(p.y, ground + size * 0.5f);
      const Mat4 model = glm::rotate(glm::translate(Mat4(1.0f), p), t * (6.0f + 6.0f * jitter.Next()), Vec3(std::cos(a), 1.0f, std::sin(a))) *
                         glm::scale(Mat4(1.0f), Vec3(size));
      out.push_back({MeshKind::box, {model, i % 2 ? Vec3(0.3f, 0.22f, 0.15f) : Vec3(0.45f, 0.43f, 0.4f)}});
    }
  }
  Scorch(at, radius, age, out);
}

void Scorch(Vec3 at, float radius, double age, ArtShapes& out) {
  if (age < 0.05 || age >= kScorchLength) return;
  const float left = static_cast<float>((kScorchLength - age) / 2.0);
  const float r = radius * 0.9f * std::min(1.0f, left) * std::min(1.0f, static_cast<float>(age / 0.2));
  // Two squares turned an eighth of a turn apart make a rough dark star on the ground, grained
  // like the ground itself (planes are drawn with its noise): four triangles for a mark that
  // may lie there for seconds among many others.
  const Vec3 p(at.x, Ground(at) - kGroundLift * 0.5f, at.z);
  for (int k = 0; k < 2; ++k) {
    const Mat4 mark = glm::rotate(glm::translate(Mat4(1.0f), p + Vec3(0.0f, 0.003f * static_cast<float>(k), 0.0f)),
                                  kPi * 0.25f * static_cast<float>(k), Vec3(0.0f, 1.0f, 0.0f)) *
                      glm::scale(Mat4(1.0f), Vec3(1.6f * r, 1.0f, 1.6f * r));
    // Laid over the ground, and fading as it goes.
    const float alpha = 0.8f * std::min(1.0f, left);
    out.push_back({MeshKind::plane, {mark, k == 0 ? Vec3(0.09f, 0.075f, 0.06f) : Vec3(0.05f, 0.04f, 0.03f), alpha}});
  }
}

void Splat(Vec3 at, double age, std::uint32_t seed, ArtShapes& out) {
  if (age < 0.0 || age >= kSplatLength) return;
  const float t = static_cast<float>(age);
  const float spread = 0.6f + 0.4f * std::min(1.0f, t / 0.25f);
  const float fade = std::clamp(static_cast<float>((kSplatLength - age) / kSplatFade), 0.0f, 1.0f);
  const Vec3 colour = Mix(Vec3(0.5f, 0.05f, 0.04f), Vec3(0.26f, 0.05f, 0.04f), t / 4.0f);  // drying
  const float alpha = 0.85f * fade;
  const float y = Ground(at) - kGroundLift * 0.3f;  // over the scorch marks, under the rings
  Jitter j(seed + 911u);
  auto mark = [&](Vec3 p, float turn, float width, float depth) {
    const Mat4 m = glm::scale(glm::rotate(glm::translate(Mat4(1.0f), p), turn, Vec3(0.0f, 1.0f, 0.0f)), Vec3(width, 1.0f, depth));
    out.push_back({MeshKind::plane, {m, colour, alpha}});
  };
  // The blot: two squares an eighth of a turn apart make a ragged round patch, thicker where they
  // overlap; then drops flung about it.
  const float turn = 2.0f * kPi * j.Next();
  const float size = 0.75f * spread;
  for (int k = 0; k < 2; ++k) mark(Vec3(at.x, y, at.z), turn + kPi * 0.25f * static_cast<float>(k), size, size * 0.8f);
  constexpr int kDrops = 4;
  for (int k = 0; k < kDrops; ++k) {
    const float a = 2.0f * kPi * (static_cast<float>(k) + j.Next()) / kDrops;
    const float r = (0.45f + 0.35f * j.Next()) * spread;
    const float s = 0.1f + 0.14f * j.Next();
    mark(Vec3(at.x + r * std::cos(a), y + 0.001f, at.z + r * std::sin(a)), a, s * 1.6f, s);
  }
}

void BoardTiles(const std::vector<Vec3>& cells, float spacing, int rows, ArtShapes& out) {
  if (cells.empty()) return;
  Vec3 low(1e30f), high(-1e30f);
  for (const Vec3& c : cells) {
    low = glm::min(low, c);
    high = glm::max(high, c);
  }
  // The bed: one dark plane under all the cells, showing between them as the joints.
  const Vec3 middle = (low + high) * 0.5f;
  const Vec3 bedSize(high.x - low.x + spacing * 1.04f, 1.0f, high.z - low.z + spacing * 1.04f);
  out.push_back({MeshKind::plane, {Placed(Vec3(middle.x, low.y + kTileTop - 0.004f, middle.z), bedSize), Vec3(0.22f, 0.19f, 0.16f)}});
  const Vec3 light(0.62f, 0.56f, 0.47f), dark(0.5f, 0.44f, 0.36f);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const int column = static_cast<int>(k) / std::max(rows, 1), row = static_cast<int>(k) % std::max(rows, 1);
    Jitter j(static_cast<std::uint32_t>(k) + 53u);
    const Vec3 colour = ((column + row) % 2 ? dark : light) * (0.98f + 0.04f * j.Next());
    const Vec3 at(cells[k].x, cells[k].y + kTileTop, cells[k].z);
    out.push_back({MeshKind::plane, {Placed(at, Vec3(spacing * 0.9f, 1.0f, spacing * 0.9f)), colour}});
  }
}

namespace {

/// Parts in the shape's box: `box` maps the unit cube onto it.
struct Parts {
  const Mat4& box;
  ArtShapes& out;
  void Add(MeshKind kind, const Mat4& local, Vec3 colour) { out.push_back({kind, {box * local, colour}}); }
  void Add(MeshKind kind, Vec3 at, Vec3 size, Vec3 colour) { Add(kind, Placed(at, size), colour); }
};

Vec3 Darker(Vec3 c, float k) { return c * k; }

void BombModel(Parts p, Vec3 body) {
  p.Add(MeshKind::sphere, Vec3(0.0f, -0.08f, 0.0f), Vec3(0.84f), body);
  p.Add(MeshKind::cylinder, Vec3(0.0f, 0.36f, 0.0f), Vec3(0.3f, 0.12f, 0.3f), Darker(body, 0.7f) + Vec3(0.08f));
  // The fuse leans away from the neck; its spark burns at the end. (Few parts: a board of
  // pieces is drawn every frame by a software renderer.)
  p.Add(MeshKind::cylinder, Segment(Vec3(0.0f, 0.4f, 0.0f), Vec3(0.18f, 0.54f, 0.0f), 0.06f), Vec3(0.55f, 0.45f, 0.3f));
  p.Add(MeshKind::sphere, Vec3(0.2f, 0.56f, 0.0f), Vec3(0.14f), Vec3(1.0f, 0.9f, 0.45f));
}

void GrenadeModel(Parts p, Vec3 body) {
  p.Add(MeshKind::sphere, Vec3(0.0f, -0.08f, 0.0f), Vec3(0.72f, 0.84f, 0.72f), body);
  for (int k = 0; k < 2; ++k)  // ribs around the body
    p.Add(MeshKind::cylinder, Vec3(0.0f, -0.2f + 0.2f * static_cast<float>(k), 0.0f), Vec3(0.76f, 0.05f, 0.76f), Darker(body, 0.6f));
  p.Add(MeshKind::cylinder, Vec3(0.0f, 0.38f, 0.0f), Vec3(0.26f, 0.16f, 0.26f), Vec3(0.6f, 0.6f, 0.58f));
  // The lever down one side, the pin's ring on the other.
  p.Add(MeshKind::box, Vec3(0.2f, 0.2f, 0.0f), Vec3(0.08f, 0.42f, 0.14f), Vec3(0.7f, 0.7f, 0.66f));
  p.Add(MeshKind::box, Vec3(-0.2f, 0.42f, 0.0f), Vec3(0.05f, 0.18f, 0.18f), Vec3(0.85f, 0.8f, 0.4f));
}

void MissileModel(Parts p, Vec3 body) {
  p.Add(MeshKind::cylinder, Vec3(0.0f, -0.12f, 0.0f), Vec3(0.36f, 0.56f, 0.36f), body);
  p.Add(MeshKind::cone, Vec3(0.0f, 0.33f, 0.0f), Vec3(0.36f, 0.34f, 0.36f), Vec3(0.9f, 0.25f, 0.2f));
  for (int k = 0; k < 2; ++k) {  // two crossed plates: four fins at the tail
    const Mat4 fins = glm::rotate(Mat4(1.0f), kPi * 0.5f * static_cast<float>(k) + kPi * 0.25f, Vec3(0.0f, 1.0f, 0.0f)) *
                      Placed(Vec3(0.0f, -0.36f, 0.0f), Vec3(0.8f, 0.26f, 0.04f));
    p.Add(MeshKind::box, fins, Darker(body, 0.65f));
  }
}

void BulletModel(Parts p, Vec3 brass) {
  p.Add(MeshKind::cylinder, Vec3(0.0f, -0.44f, 0.0f), Vec3(0.5f, 0.08f, 0.5f), Darker(brass, 0.75f));  // the rim
  p.Add(MeshKind::cylinder, Vec3(0.0f, -0.15f, 0.0f), Vec3(0.44f, 0.5f, 0.44f), brass);
  const Vec3 copper(0.78f, 0.42f, 0.22f);
  p.Add(MeshKind::cylinder, Vec3(0.0f, 0.17f, 0.0f), Vec3(0.36f, 0.14f, 0.36f), copper);
  p.Add(MeshKind::cone, Vec3(0.0f, 0.37f, 0.0f), Vec3(0.36f, 0.26f, 0.36f), copper);
}

void RockModel(Parts p, Vec3 stone, std::uint32_t variety) {
  Jitter j(variety + 17u);
  // A few lumps, turned and sized at random, make an irregular stone.
  for (int k = 0; k < 3; ++k) {
    const Vec3 at((j.Next() - 0.5f) * 0.3f, -0.15f + 0.15f * j.Next(), (j.Next() - 0.5f) * 0.3f);
    const Vec3 size(0.45f + 0.3f * j.Next(), 0.35f + 0.3f * j.Next(), 0.45f + 0.3f * j.Next());
    const Mat4 lump = glm::rotate(Placed(at, Vec3(1.0f)), 6.28f * j.Next(), Normalize(Vec3(j.Next(), 1.0f, j.Next()))) *
                      glm::scale(Mat4(1.0f), size);
    p.Add(k % 2 ? MeshKind::box : MeshKind::sphere, lump, stone * (0.85f + 0.25f * j.Next()));
  }
}

/// `word` (lower case) in `state`, ignoring case; no copy of the name (asked for every zombie of
/// every frame).
bool HasWord(std::string_view state, std::string_view word) {
  const auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
  return std::search(state.begin(), state.end(), word.begin(), word.end(), same) != state.end();
}

/// The figure's frame: metres from its feet, in the shape's box (see ZombieModel).
Mat4 ZombieBody(const Mat4& box, const ModelContext& c) {
  // Far down the field a figure is drawn up to half again as big, so that it still reads as one.
  const float far = std::clamp((c.viewerDistance - 12.0f) / 18.0f, 0.0f, 1.0f);
  return box * glm::scale(Mat4(1.0f), Vec3(1.0f / 0.6f, 1.0f / 1.2f, 1.0f / 0.4f)) *
         glm::translate(Mat4(1.0f), Vec3(0.0f, -0.95f, 0.0f)) * glm::scale(Mat4(1.0f), Vec3(1.0f + 0.5f * far));
}

/// A figure of head, torso, arms and legs, in metres from its feet (the box gives its place and
/// scale: a box 1.2 tall is a figure 1.8 tall). Walking swings the legs and arms in turn; at the
/// wall the arms beat up and down; falling lets the arms hang.
void ZombieModel(const Mat4& box, Vec3 shirt, const ModelContext& c, ArtShapes& out) {
  const Mat4 body = ZombieBody(box, c);
  auto add = [&](MeshKind kind, const Mat4& local, Vec3 colour) { out.push_back({kind, {body * local, colour}}); };
  const bool running = HasWord(c.state, "run");
  const bool walking = running || HasWord(c.state, "walk");
  const bool attacking = HasWord(c.state, "attack");
  const bool falling = HasWord(c.state, "dead") || HasWord(c.state, "die") || HasWord(c.state, "fall");
  const float t = static_cast<float>(c.stateTime) + static_cast<float>(c.variety % 97) * 0.13f;
  const float step = walking ? std::sin(t * (running ? 9.0f : 6.0f)) : 0.0f;
  const Vec3 skin(0.55f, 0.68f, 0.44f), trousers(0.24f, 0.22f, 0.3f);
  // Legs from the hips, swinging opposite ways.
  for (int side = -1; side <= 1; side += 2) {
    const float swing = 0.45f * step * static_cast<float>(side);
    const Vec3 hip(0.13f * static_cast<float>(side), 0.86f, 0.0f);
    const Vec3 foot = hip + Vec3(0.0f, -0.82f * std::cos(swing), 0.82f * std::sin(swing));
    add(MeshKind::box, Segment(hip, foot, 0.17f), trousers);
  }
  add(MeshKind::box, Placed(Vec3(0.0f, 1.17f, 0.0f), Vec3(0.5f, 0.62f, 0.28f)), shirt);
  // The head leans forward a little, with two dark eyes to show which way it faces.
  const Vec3 head(0.0f, 1.64f, 0.05f);
  add(MeshKind::sphere, Placed(head, Vec3(0.34f, 0.36f, 0.34f)), skin);
  // Close to the eye the details that a few pixels could not show: eyes, hands. (A horde of two
  // hundred is drawn every frame by a software renderer: each part counts, and the limbs are
  // boxes, the cheapest of the meshes.)
  const bool near = c.viewerDistance < 7.0f;
  if (near)
    for (int side = -1; side <= 1; side += 2)
      add(MeshKind::box, Placed(head + Vec3(0.07f * static_cast<float>(side), 0.03f, 0.16f), Vec3(0.07f, 0.05f, 0.04f)), Vec3(0.5f, 0.05f, 0.05f));
  // Arms from the shoulders: held out in front while walking, beating while attacking.
  for (int side = -1; side <= 1; side += 2) {
    float pitch = 1.3f + 0.12f * step * static_cast<float>(side);  // radians from hanging down, forward
    if (attacking) pitch = 1.2f + 0.9f * std::sin(t * 7.0f + (side > 0 ? 0.0f : 1.4f));
    if (falling) pitch = 0.3f;
    const Vec3 shoulder(0.33f * static_cast<float>(side), 1.42f, 0.0f);
    const Vec3 hand = shoulder + Vec3(0.0f, -0.62f * std::cos(pitch), 0.62f * std::sin(pitch));
    add(MeshKind::box, Segment(shoulder, hand, 0.13f), Darker(shirt, 0.9f));
    if (near) add(MeshKind::box, Placed(hand, Vec3(0.12f)), skin);
  }
}

/// Rows of dressed stone blocks with mortar between them, filling the shape's box; as `damage`
/// (0 … 1) grows, more blocks crack (darker, knocked askew) and some fall out, showing the dark
/// core behind.
void StoneWallModel(const Mat4& box, Vec3 stone, const ModelContext& c, ArtShapes& out) {
  const float width = glm::length(Vec3(box[0])), height = glm::length(Vec3(box[1]));
  const int rows = std::max(1, static_cast<int>(std::lround(height / 0.35f)));
  const int columns = std::max(1, static_cast<int>(std::lround(width / 0.8f)));
  out.push_back({MeshKind::box, {box * glm::scale(Mat4(1.0f), Vec3(0.995f, 0.99f, 0.9f)), stone * 0.35f}});
  Jitter j(c.variety + 101u);
  for (int r = 0; r < rows; ++r) {
    const float shift = r % 2 ? 0.5f : 0.0f;  // bonds staggered row by row
    for (int k = 0; k < columns + (r % 2); ++k) {
      const float left = std::max(0.0f, (static_cast<float>(k) - shift) / static_cast<float>(columns));
      const float right = std::min(1.0f, (static_cast<float>(k) + 1.0f - shift) / static_cast<float>(columns));
      const float chance = j.Next(), tint = j.Next(), tilt = j.Next() - 0.5f;
      if (right - left < 0.02f || chance < c.damage * 0.3f) continue;  // fallen out
      const bool cracked = chance < c.damage * 0.85f;
      const float gapX = 0.04f / std::max(width, 0.1f), gapY = 0.04f / std::max(height, 0.1f);
      const Vec3 at((left + right) * 0.5f - 0.5f, (static_cast<float>(r) + 0.5f) / static_cast<float>(rows) - 0.5f, 0.0f);
      const Vec3 size(right - left - gapX, 1.0f / static_cast<float>(rows) - gapY, 1.02f);
      Mat4 block = Placed(at, size);
      if (cracked) block = glm::rotate(glm::translate(Mat4(1.0f), Vec3(0.0f, -0.03f, 0.02f)) * block, tilt * 0.2f, Vec3(0.0f, 0.0f, 1.0f));
      const Vec3 colour = stone * (0.88f + 0.2f * tint) * (cracked ? 0.6f : 1.0f);
      out.push_back({MeshKind::box, {box * block, colour}});
    }
  }
}

/// A hand seen from above, pointing down: a flat palm, three curled fingers and a thumb, and a
/// cuff and sleeve behind it (the pointing finger is its own shape).
void HandModel(Parts p, Vec3 skin) {
  p.Add(MeshKind::box, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.78f, 0.6f, 0.7f), skin);
  p.Add(MeshKind::sphere, Vec3(0.0f, 0.08f, -0.05f), Vec3(0.84f, 0.7f, 0.8f), skin);
  for (int k = -1; k <= 1; ++k)  // curled fingers along the front
    p.Add(MeshKind::sphere, Vec3(0.27f * static_cast<float>(k) + 0.05f, -0.25f, 0.38f), Vec3(0.26f, 0.5f, 0.3f), skin * 0.95f);
  p.Add(MeshKind::cylinder, Segment(Vec3(-0.38f, -0.05f, 0.0f), Vec3(-0.55f, -0.3f, 0.32f), 0.22f), skin);
  p.Add(MeshKind::cylinder, glm::rotate(Placed(Vec3(0.0f, 0.05f, -0.5f), Vec3(1.0f)), kPi * 0.5f, Vec3(1.0f, 0.0f, 0.0f)) *
                                glm::scale(Mat4(1.0f), Vec3(0.86f, 0.18f, 0.8f)),
        Vec3(0.95f));
  p.Add(MeshKind::cylinder, glm::rotate(Placed(Vec3(0.0f, 0.08f, -0.85f), Vec3(1.0f)), kPi * 0.5f, Vec3(1.0f, 0.0f, 0.0f)) *
                                glm::scale(Mat4(1.0f), Vec3(0.9f, 0.55f, 0.85f)),
        Vec3(0.25f, 0.45f, 0.85f));
}



}  // namespace

void Casters(std::string_view name, const Mat4& box, const ModelContext& context, const ArtShapes& parts, ArtCasters& out) {
  if (name == "hidden") return;
  if (name == "zombie") {
    out.push_back({MeshKind::box, ZombieBody(box, context) * Placed(Vec3(0.0f, 0.9f, 0.05f), Vec3(0.55f, 1.8f, 0.35f))});
    return;
  }
  if (name == "stone wall") {
    out.push_back({MeshKind::box, box});
    return;
  }
  // The biggest part stands in for the model: a piece's body, the hand's palm.
  const std::pair<MeshKind, ShapeInstance>* biggest = nullptr;
  float volume = 0.0f;
  for (const auto& part : parts) {
    const float v = std::fabs(glm::determinant(glm::mat3(part.second.model)));
    if (part.first != MeshKind::plane && v > volume) {
      biggest = &part;
      volume = v;
    }
  }
  if (biggest) out.push_back({biggest->first, biggest->second.model});
}

bool KnowsModel(std::string_view name) {
  for (std::string_view known : {"bomb", "grenade", "missile", "bullet", "rock", "zombie", "stone wall", "hand", "hidden"})
    if (name == known) return true;
  return false;
}

bool Model(std::string_view name, const Mat4& box, Vec3 colour, const ModelContext& context, ArtShapes& out) {
  Parts parts{box, out};
  if (name == "bomb") BombModel(parts, colour);
  else if (name == "grenade") GrenadeModel(parts, colour);
  else if (name == "missile") MissileModel(parts, colour);
  else if (name == "bullet") BulletModel(parts, colour);
  else if (name == "rock") RockModel(parts, colour, context.variety);
  else if (name == "zombie") ZombieModel(box, colour, context, out);
  else if (name == "stone wall") StoneWallModel(box, colour, context, out);
  else if (name == "hand") HandModel(parts, colour);
  else return name == "hidden";
  return true;
}

}  // namespace bc::art
