/*
 * Checks the art functions, which turn a name, a place, an age or an animator state into a list of
 * parts, each a mesh kind paired with a shape instance. The tests measure those parts through
 * their model matrices: the first three columns give the extents and the fourth the centre. Things
 * that change with time are drawn afresh at chosen ages and compared, so the age is an argument
 * and not something carried between calls. Shadow casters are derived from the parts a model has
 * drawn, so Model runs before Casters wherever there are parts to cast.
 */
#include "render/ProceduralArt.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace bc {
namespace {

/// The largest of a part's widths across (its model's x and z axes).
float Width(const ShapeInstance& s) { return std::max(glm::length(Vec3(s.model[0])), glm::length(Vec3(s.model[2]))); }
// The fourth column of a model matrix is its translation, which is where the part's centre ends
// up.
Vec3 Middle(const ShapeInstance& s) { return Vec3(s.model[3]); }
// Adds half the length of the part's own y axis to its centre, so a tilted part is measured as if
// it stood upright. The result never falls below zero, which is also the answer for an empty list.
float Tallest(const ArtShapes& shapes) {
  float h = 0.0f;
  for (const auto& [kind, s] : shapes) h = std::max(h, Middle(s).y + 0.5f * glm::length(Vec3(s.model[1])));
  return h;
}

TEST(ProceduralArt, ATrailIsOneThinSegmentBetweenEachTwoPlacesThinningBehind) {
  // The places run from the newest to the oldest. Four places give three segments.
  const std::vector<Vec3> places = {Vec3(0, 3, 0), Vec3(0, 2.8f, -0.5f), Vec3(0, 2.5f, -1.0f), Vec3(0, 2.1f, -1.5f)};
  ArtShapes out;
  art::Ribbon(places, Vec3(1, 0.7f, 0.3f), out);
  ASSERT_EQ(out.size(), places.size() - 1) << "segments, not copies of the weapon";
  for (std::size_t k = 0; k < out.size(); ++k) {
    EXPECT_EQ(out[k].first, MeshKind::cylinder);
    EXPECT_LE(Width(out[k].second), art::kRibbonWidth + 1e-5f);
    // Each segment is centred halfway between its two places: the first between (0, 3, 0) and (0,
    // 2.8, -0.5), so at (0, 2.9, -0.25).
    EXPECT_NEAR(glm::length(Middle(out[k].second) - (places[k] + places[k + 1]) * 0.5f), 0.0f, 1e-4f);
    if (k > 0) {
      EXPECT_LT(Width(out[k].second), Width(out[k - 1].second)) << "older is thinner";
    }
  }
  out.clear();
  art::Ribbon({Vec3(0.0f)}, Vec3(1.0f), out);
  EXPECT_TRUE(out.empty()) << "one place makes no ribbon";
}

TEST(ProceduralArt, TheLandingRingLiesOnTheGroundAroundTheTarget) {
  ArtShapes out;
  const Vec3 target(3.0f, -0.4f, 12.0f);  // aims lie a little below the ground
  art::LandingRing(target, 0.7f, 1.3, out);
  // The ring has to consist of many pieces, and the assertion also keeps the division by the part
  // count below from being one by zero.
  ASSERT_GT(out.size(), 8u);
  Vec3 sum(0.0f);
  for (const auto& [kind, s] : out) {
    sum += Middle(s);
    // The target's height is -0.4, so the ring cannot simply take its y from there; it has to stay
    // within a tenth of a unit above the ground.
    EXPECT_GT(Middle(s).y, 0.0f) << "above the ground, not hidden in it";
    EXPECT_LT(Middle(s).y, 0.1f);
    // The radius is 0.7, with 0.05 allowed on top. Height is left out, so this is distance along
    // the ground.
    EXPECT_LE(glm::length(Vec3(Middle(s).x - target.x, 0.0f, Middle(s).z - target.z)), 0.75f);
  }
  // The centres average out to the target only if the pieces are spread evenly around it; half a
  // ring would pull the mean to one side.
  const Vec3 centre = sum / static_cast<float>(out.size());
  EXPECT_NEAR(centre.x, target.x, 0.05f);
  EXPECT_NEAR(centre.z, target.z, 0.05f);
}

TEST(ProceduralArt, ABlastSwellsFadesAndLeavesAScorchThatGoesInTime) {
  const Vec3 at(0.0f, 0.0f, 10.0f);
  // Place, size and seed stay fixed, so two blasts made here differ by their age alone.
  auto blast = [&](double age) {
    ArtShapes out;
    art::Blast(at, 1.5f, age, 7u, out);
    return out;
  };
  auto fireball = [](const ArtShapes& shapes) {  // the widest sphere
    float w = 0.0f;
    for (const auto& [kind, s] : shapes)
      if (kind == MeshKind::sphere) w = std::max(w, Width(s));
    return w;
  };
  // Three ages follow the curve of the fireball: small at 0.02, larger at 0.25 and smaller again
  // at 0.7.
  EXPECT_LT(fireball(blast(0.02)), fireball(blast(0.25))) << "it swells";
  EXPECT_GT(fireball(blast(0.25)), fireball(blast(0.7))) << "then shrinks as it cools";
  EXPECT_GT(Tallest(blast(1.2)), Tallest(blast(0.3))) << "smoke rises";
  const ArtShapes flying = blast(0.4);
  const auto boxes = std::count_if(flying.begin(), flying.end(), [](const auto& p) { return p.first == MeshKind::box; });
  EXPECT_GE(boxes, 5) << "debris flies";
  // Age 5.0 still lies within the blast's lifetime, but by then everything that rose or flew has
  // to be gone.
  const ArtShapes late = blast(5.0);
  ASSERT_FALSE(late.empty()) << "the scorch stays";
  for (const auto& [kind, s] : late) EXPECT_LT(Middle(s).y, 0.05f) << "only the scorch on the ground is left";
  // The lifetime is an exclusive end: at exactly that age nothing is drawn, and neither is
  // anything before the start.
  EXPECT_TRUE(blast(art::BlastLifetime()).empty());
  EXPECT_TRUE(blast(-0.1).empty());
  ArtShapes a, b;
  art::Blast(at, 1.5f, 0.5, 7u, a);
  art::Blast(at, 1.5f, 0.5, 8u, b);
  // The seed moves the parts but does not change how many there are, which lets the loop below
  // compare them index by index.
  ASSERT_EQ(a.size(), b.size());
  bool differ = false;
  for (std::size_t i = 0; i < a.size(); ++i) differ = differ || Middle(a[i].second) != Middle(b[i].second);
  EXPECT_TRUE(differ) << "no two blasts alike";
}

// Every model the levels may name draws parts in its box; an unknown name draws nothing and says
// so, so that the shape's own primitive is drawn instead.
TEST(ProceduralArt, EveryKnownModelDrawsInItsBoxAndAnUnknownOneIsRefused) {
  // The scale applies first and the translation second, giving a box of edge 0.7 centred on (2,
  // 0.5, 3).
  const Mat4 box = glm::scale(glm::translate(Mat4(1.0f), Vec3(2.0f, 0.5f, 3.0f)), Vec3(0.7f));
  for (const char* name : {"bomb", "grenade", "missile", "bullet", "rock", "hand"}) {
    ArtShapes out;
    ASSERT_TRUE(art::KnowsModel(name));
    ASSERT_TRUE(art::Model(name, box, Vec3(0.5f), {}, out)) << name;
    EXPECT_GE(out.size(), 3u) << name << ": a model of several parts";
    // Only the centres are measured. A corner of the box lies 0.35 * sqrt(3), about 0.61, from its
    // middle, so the limit of 0.7 leaves a little slack.
    for (const auto& [kind, s] : out) EXPECT_LT(glm::length(Middle(s) - Vec3(2.0f, 0.5f, 3.0f)), 0.7f) << name;
  }
  ArtShapes out;
  // A known model may draw nothing. The returned true tells this apart from an unknown name, which
  // also leaves the list empty but returns false.
  EXPECT_TRUE(art::Model("hidden", box, Vec3(0.5f), {}, out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(art::KnowsModel("dragon"));
  EXPECT_FALSE(art::Model("dragon", box, Vec3(0.5f), {}, out));
  EXPECT_TRUE(out.empty());
}

TEST(ProceduralArt, PiecesKindsDifferInTheirParts) {
  // Told apart without colour: each kind is built from a different set of parts.
  std::vector<std::vector<MeshKind>> kinds;
  for (const char* name : {"bomb", "grenade", "missile", "bullet", "rock"}) {
    ArtShapes out;
    art::Model(name, Mat4(1.0f), Vec3(0.5f), {}, out);
    // The mesh kinds are kept in drawing order, so two models differ if the order or the number of
    // their parts differs, even when they use the same meshes.
    std::vector<MeshKind> parts;
    for (const auto& p : out) parts.push_back(p.first);
    kinds.push_back(parts);
  }
  // Each pair is compared once, ten pairs for the five names.
  for (std::size_t a = 0; a < kinds.size(); ++a)
    for (std::size_t b = a + 1; b < kinds.size(); ++b) EXPECT_NE(kinds[a], kinds[b]) << a << " and " << b;
}

// Draws a zombie around a torso box 1.2 high centred at 0.95, so reaching from 0.35 to 1.55. The
// seed is fixed and there is no damage, leaving state, time and distance as the differences
// between calls.
ArtShapes Zombie(std::string_view state, double time, float distance = 5.0f) {  // close: eyes and hands too
  ArtShapes out;
  const Mat4 torso = glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 0.95f, 0.0f)), Vec3(0.6f, 1.2f, 0.4f));
  art::Model("zombie", torso, Vec3(0.36f, 0.5f, 0.3f), {state, time, 3u, 0.0f, distance}, out);
  return out;
}

TEST(ProceduralArt, AZombieWalksBeatsOnTheWallAndStandsFullHeight) {
  const ArtShapes still = Zombie("Idle", 0.3);
  ASSERT_GE(still.size(), 10u) << "head, eyes, torso, arms, hands, legs, feet";
  // The torso box ends at 1.55, so the figure has to rise above the box it is given to reach this
  // height.
  EXPECT_NEAR(Tallest(still), 1.82f, 0.1f) << "a figure as tall as its collider";
  // True as soon as one part's centre has shifted by more than 0.02. Parts are paired by index,
  // which relies on a zombie listing its parts in the same order at every time.
  auto moved = [](const ArtShapes& a, const ArtShapes& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (glm::length(Middle(a[i].second) - Middle(b[i].second)) > 0.02f) return true;
    return false;
  };
  EXPECT_TRUE(moved(Zombie("Walk", 0.0), Zombie("Walk", 0.25))) << "the walk cycle moves its legs";
  EXPECT_TRUE(moved(Zombie("Attack1", 0.0), Zombie("Attack1", 0.2))) << "its arms swing at the wall";
  // Standing still is the counterpart: the same time step that moves the walker must leave an idle
  // zombie in place.
  EXPECT_FALSE(moved(Zombie("Idle", 0.0), Zombie("Idle", 0.25)));
  // At distance 40 instead of 5 the same box must give a figure over 1.3 times as tall.
  EXPECT_GT(Tallest(Zombie("Idle", 0.3, 40.0f)), Tallest(still) * 1.3f) << "far away it is drawn larger";
}

TEST(ProceduralArt, AStoneWallCracksAndLosesBlocksAsItIsBattered) {
  const Mat4 wall = glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 0.35f, 8.0f)), Vec3(10.0f, 0.7f, 0.6f));
  // The damage goes from 0 for a whole wall towards 1; the other settings stay the same between
  // calls.
  auto drawn = [&](float damage) {
    ArtShapes out;
    art::Model("stone wall", wall, Vec3(0.6f), {{}, 0.0, 0u, damage, 5.0f}, out);
    return out;
  };
  // An average over the blocks, so that losing some of them does not by itself lower the value. It
  // needs at least two parts, since the first is left out of both the sum and the count.
  auto brightness = [](const ArtShapes& s) {
    float sum = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) sum += s[i].second.color.x;  // the blocks, not the core
    return sum / static_cast<float>(s.size() - 1);
  };
  const ArtShapes whole = drawn(0.0f), battered = drawn(0.9f);
  EXPECT_GE(whole.size(), 20u) << "two staggered rows of blocks along ten metres";
  EXPECT_LT(battered.size(), whole.size()) << "blocks fall out";
  EXPECT_LT(brightness(battered), brightness(whole) * 0.9f) << "blocks crack dark";
}

}  // namespace
}  // namespace bc

namespace bc {
namespace {

// Every caster is drawn a second time, from the sun: models cast few, coarse parts.
TEST(ProceduralArt, ModelsCastFewCoarsePartsIntoTheSunsMap) {
  const Mat4 box = glm::scale(glm::translate(Mat4(1.0f), Vec3(2.0f, 0.5f, 3.0f)), Vec3(0.7f));
  for (const char* name : {"bomb", "grenade", "missile", "bullet", "rock", "hand"}) {
    ArtShapes parts;
    art::Model(name, box, Vec3(0.5f), {}, parts);
    ArtCasters casters;
    art::Casters(name, box, {}, parts, casters);
    // The assertion also protects the reads of casters[0] below.
    ASSERT_EQ(casters.size(), 1u) << name << ": its biggest part stands in for it";
    // The absolute determinant of the upper 3 by 3 matrix is the volume of the scaled unit shape,
    // whatever its rotation; a cube of edge 0.7 has 0.343. The small tolerance lets the chosen
    // part be compared with itself.
    for (const auto& [kind, part] : parts)
      EXPECT_LE(std::fabs(glm::determinant(glm::mat3(part.model))), std::fabs(glm::determinant(glm::mat3(casters[0].second))) + 1e-6f)
          << name;
  }
  const Mat4 torso = glm::scale(glm::translate(Mat4(1.0f), Vec3(4.0f, 0.95f, 9.0f)), Vec3(0.6f, 1.2f, 0.4f));
  ArtShapes zombie;
  art::Model("zombie", torso, Vec3(0.4f), {"Walk", 0.3, 3u, 0.0f, 5.0f}, zombie);
  ArtCasters casters;
  // The same state, time and seed go into both calls, so the caster describes the pose that was
  // drawn.
  art::Casters("zombie", torso, {"Walk", 0.3, 3u, 0.0f, 5.0f}, zombie, casters);
  ASSERT_EQ(casters.size(), 1u) << "a zombie casts one box, not its " << zombie.size() << " parts";
  EXPECT_EQ(casters[0].first, MeshKind::box);
  const Mat4& figure = casters[0].second;
  // The top of the box is its centre plus half its height, compared with the top of the highest
  // part. The position checks below use an offset torso at (4, 9), so a caster left at the origin
  // would fail.
  EXPECT_NEAR(figure[3].y + 0.5f * glm::length(Vec3(figure[1])), Tallest(zombie), 0.15f) << "as tall as the figure";
  EXPECT_NEAR(figure[3].x, 4.0f, 0.05f);
  EXPECT_NEAR(figure[3].z, 9.0f, 0.1f);
  const Mat4 wall = glm::scale(glm::translate(Mat4(1.0f), Vec3(0.0f, 0.35f, 8.0f)), Vec3(10.0f, 0.7f, 0.6f));
  ArtShapes blocks;
  art::Model("stone wall", wall, Vec3(0.6f), {}, blocks);
  casters.clear();
  art::Casters("stone wall", wall, {}, blocks, casters);
  ASSERT_EQ(casters.size(), 1u) << "the wall casts its box, not its blocks";
  // An exact comparison of matrices: the wall's box has to pass through unaltered.
  EXPECT_EQ(casters[0].second, wall);
  casters.clear();
  // A model that draws nothing must cast nothing as well.
  art::Casters("hidden", box, {}, {}, casters);
  EXPECT_TRUE(casters.empty());
}

TEST(ProceduralArt, ASplatSpreadsDriesFadesAndGoes) {
  const Vec3 at(2.0f, 0.0f, 12.0f);
  auto splat = [&](double age) {
    ArtShapes out;
    art::Splat(at, age, 5u, out);
    return out;
  };
  auto widest = [](const ArtShapes& shapes) {
    float w = 0.0f;
    for (const auto& [kind, s] : shapes) w = std::max(w, Width(s));
    return w;
  };
  // Three ages are compared: just fallen, settled after two seconds, and one second before the
  // end.
  const ArtShapes fresh = splat(0.02), settled = splat(2.0), fading = splat(art::kSplatLength - 1.0);
  ASSERT_GE(settled.size(), 3u) << "a blot and drops";
  for (const auto& [kind, s] : settled) {
    EXPECT_EQ(kind, MeshKind::plane) << "flat on the ground";
    EXPECT_LT(Middle(s).y, 0.05f);
    // The distance is taken along the ground, so the height at which the parts lie plays no role.
    EXPECT_LT(glm::length(Vec3(Middle(s).x, 0.0f, Middle(s).z) - Vec3(at.x, 0.0f, at.z)), 1.2f) << "about where it fell";
    EXPECT_GT(s.color.x, s.color.y * 2.0f) << "red";
    EXPECT_LT(s.alpha, 1.0f) << "laid over the ground";
  }
  EXPECT_LT(widest(fresh), widest(settled)) << "it spreads";
  // The first part is compared across ages, which relies on it being the same blot each time.
  EXPECT_LT(settled[0].second.color.x, fresh[0].second.color.x) << "it dries darker";
  EXPECT_LT(fading[0].second.alpha, settled[0].second.alpha * 0.5f) << "it fades";
  // As with the blast, the end of the lifetime is exclusive and a negative age draws nothing.
  EXPECT_TRUE(splat(art::kSplatLength).empty());
  EXPECT_TRUE(splat(-0.1).empty());
  ArtShapes other;
  art::Splat(at, 2.0, 6u, other);
  bool differ = false;
  // Two seeds may give different numbers of drops, so the comparison stops at the shorter list.
  for (std::size_t k = 0; k < std::min(other.size(), settled.size()); ++k)
    differ = differ || glm::length(Middle(other[k].second) - Middle(settled[k].second)) > 1e-3f;
  EXPECT_TRUE(differ) << "no two splats alike";
}

TEST(ProceduralArt, TheBoardsCellsAreTilesChequeredInADarkBed) {
  // The cells are listed column by column with two rows each, so cell (column, row) has index
  // column * 2 + row. The 2 passed to BoardTiles is that same number of rows; the chequering needs
  // it to tell columns from rows.
  std::vector<Vec3> cells;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 2; ++row) cells.emplace_back(static_cast<float>(column), 0.0f, static_cast<float>(row));
  ArtShapes out;
  art::BoardTiles(cells, 1.0f, 2, out);
  ASSERT_EQ(out.size(), cells.size() + 1) << "a slab per cell and the bed";
  // The bed comes first in the list, so the slab of cell k is part k + 1.
  const ShapeInstance& bed = out[0].second;
  // The bed is centred under the cells: columns 0 to 2 average 1, rows 0 and 1 average 0.5.
  EXPECT_NEAR(Middle(bed).x, 1.0f, 1e-5f);
  EXPECT_NEAR(Middle(bed).z, 0.5f, 1e-5f);
  // Three columns one unit apart take up three units, and the bed has to reach beyond them to show
  // around the edge.
  EXPECT_GT(glm::length(Vec3(bed.model[0])), 3.0f) << "under every cell";
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const auto& [kind, slab] = out[k + 1];
    EXPECT_EQ(kind, MeshKind::plane);
    EXPECT_NEAR(Middle(slab).x, cells[k].x, 1e-5f);
    EXPECT_NEAR(Middle(slab).z, cells[k].z, 1e-5f);
    EXPECT_GT(Middle(slab).y, Middle(bed).y) << "set in the bed";
    EXPECT_GT(Middle(slab).y, 0.005f) << "over the planes the board lies on";
    EXPECT_LT(Width(slab), 0.95f) << "the bed shows between the cells";
    EXPECT_GT(slab.color.x, bed.color.x * 1.5f) << "paler than the bed";
  }
  // Neighbours along a column and along a row differ in shade; cells a step apart diagonally match.
  auto shade = [&](int column, int row) { return out[static_cast<std::size_t>(column * 2 + row) + 1].second.color.x; };
  // With the bed at index 0, cell (0, 0) is part 1, (0, 1) part 2, (1, 0) part 3 and (1, 1) part
  // 4. The shades may vary a little from slab to slab; 0.04 separates that variation from the step
  // between light and dark.
  EXPECT_GT(std::fabs(shade(0, 0) - shade(0, 1)), 0.04f);
  EXPECT_GT(std::fabs(shade(0, 0) - shade(1, 0)), 0.04f);
  EXPECT_LT(std::fabs(shade(0, 0) - shade(1, 1)), 0.04f);
  ArtShapes none;
  // Without cells there is no bed either.
  art::BoardTiles({}, 1.0f, 0, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace bc
