#pragma once
// The game's procedural effects in one place, as shapes for the renderer: a weapon's trail as a
// thin ribbon that fades and thins behind it, a ring where a thrown weapon will land, and a
// blast as a fireball that grows and fades with smoke rising, debris flying and a scorch mark
// left on the ground. Pure functions of where and how old: the same arguments draw the same
// shapes, and nothing here reads or writes the game.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "render/ShapeCollector.h"

namespace bc {

using ArtShapes = std::vector<std::pair<MeshKind, ShapeInstance>>;
/// What casts a shadow in the sun: unit meshes placed in the world.
using ArtCasters = std::vector<std::pair<MeshKind, Mat4>>;

namespace art {

/// Seconds each part of a blast lasts.
inline constexpr double kFireballLength = 0.8;
inline constexpr double kSmokeLength = 1.6;
inline constexpr double kDebrisLength = 1.2;
inline constexpr double kScorchLength = 8.0;
/// Seconds a splat lies where a zombie died, fading in its last kSplatFade.
inline constexpr double kSplatLength = 9.0;
inline constexpr double kSplatFade = 3.0;
/// How wide a trail is at the weapon, in metres; it thins to nothing at its far end.
inline constexpr float kRibbonWidth = 0.09f;

/// A ribbon through `places` (newest first): one thin segment between each two, thinning and
/// fading toward the sky's light the older it is.
void Ribbon(const std::vector<Vec3>& places, Vec3 colour, ArtShapes& out);
/// A ring of `radius` lying on the ground at `target`, pulsing with `time`.
void LandingRing(Vec3 target, float radius, double time, ArtShapes& out);
/// A blast at `at` of `radius`, `age` seconds after it went off; `seed` varies its smoke and
/// debris from one blast to the next.
void Blast(Vec3 at, float radius, double age, std::uint32_t seed, ArtShapes& out);
/// The scorch mark a blast leaves on the ground, `age` seconds after it.
void Scorch(Vec3 at, float radius, double age, ArtShapes& out);
/// A splat of a zombie's blood on the ground at `at`, `age` seconds after it died: a dark red blot
/// with drops around it that spreads in its first moments, dries darker and fades away; `seed`
/// varies its drops from one to the next. Flat marks less than opaque, blended over the ground.
void Splat(Vec3 at, double age, std::uint32_t seed, ArtShapes& out);
/// The board's cells as tiles, `cells` being their middles on the ground column by column, `rows`
/// to a column, `spacing` apart: paler slabs of stone, a shade lighter and darker by turns like a
/// chequer board, set in a dark bed that shows between them. Flat on the ground, just over the
/// planes the board lies on.
void BoardTiles(const std::vector<Vec3>& cells, float spacing, int rows, ArtShapes& out);
/// Seconds after which a blast draws nothing more (its scorch is the last to go).
inline constexpr double BlastLifetime() { return kScorchLength; }

/// What a model is drawn from beyond its place: the state of the animator above it and the time
/// in that state (empty for none), and a number that varies one model from the next of its kind.
struct ModelContext {
  std::string_view state;
  double stateTime = 0.0;
  std::uint32_t variety = 0;
  float damage = 0.0f;          ///< 0 … 1: how battered the level's wall is (for "stone wall")
  float viewerDistance = 0.0f;  ///< metres from the eye
};

/// The models a level's shape may ask for by its `art` field, each drawn in the shape's box (its
/// world matrix, offset and size), its colour as the model's main colour:
///   "bomb" (a round bomb with a fuse and a spark), "grenade" (ribbed, with a lever and pin),
///   "missile" (a body, a nose cone and fins), "bullet" (a cartridge: brass case, copper head),
///   "rock" (an irregular stone), "zombie" (head, torso, arms and legs, walking, swinging at the
///   wall or falling by its animator's state; larger far away), "stone wall" (staggered blocks
///   that crack and fall out as the wall's health drops), "hand" (the tutorial's hand: palm,
///   curled fingers, thumb, cuff and sleeve), "hidden" (nothing: the part is drawn by another
///   shape's model). False for a name it does not know: the plain primitive is drawn then.
bool Model(std::string_view name, const Mat4& box, Vec3 colour, const ModelContext& context, ArtShapes& out);
/// What a model casts into the sun's shadow map, given the parts Model drew for it: few and coarse,
/// since every caster is drawn a second time, from the sun. A zombie casts one box the size of its
/// figure, the wall its box, any other model its biggest part (a piece's body).
void Casters(std::string_view name, const Mat4& box, const ModelContext& context, const ArtShapes& parts, ArtCasters& out);
/// Whether Model knows the name.
bool KnowsModel(std::string_view name);

}  // namespace art
}  // namespace bc
