/*
 * Turns design-time data into coloured line vertices without drawing anything itself. Collect
 * finds the named radius fields through the registry and makes a sphere for each usable value, and
 * Lines turns those spheres into circles. NavMeshLines works apart from them, from the navigation
 * system's edges. Vertices come in pairs, one pair for each segment.
 */
#include "render/DesignOverlay.h"

#include "platform/navigation/Navigation.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace bc {

namespace {

constexpr float kTwoPi = 6.28318531f;

// Accepts a single real or integer field only. Zero, negative, infinite and NaN values return
// false, so such a component gets no sphere.
bool ReadRadius(const FieldInfo& field, const Component& c, float& radius) {
  if (field.isList) return false;
  const FieldValue v = field.get(c);
  if (field.kind == FieldKind::real) radius = v.f;
  else if (field.kind == FieldKind::integer) radius = static_cast<float>(v.i);
  else return false;
  return std::isfinite(radius) && radius > 0.0f;
}

// The axes a and b must be perpendicular and of unit length, or the result is not a circle of the
// sphere's radius. Neighbouring segments repeat their shared point, because each one is a separate
// pair.
void Circle(std::vector<LineVertex>& out, const WireSphere& s, int segments, Vec3 a, Vec3 b) {
  auto at = [&](int k) {
    const float phi = kTwoPi * static_cast<float>(k) / static_cast<float>(segments);
    return s.centre + (a * std::cos(phi) + b * std::sin(phi)) * s.radius;
  };
  for (int k = 0; k < segments; ++k) {
    out.push_back({at(k), s.color});
    out.push_back({at(k + 1), s.color});
  }
}

}  // namespace

namespace {
const Vec3 kRadiusRed(1.0f, 0.2f, 0.2f);
}  // namespace

const std::vector<DesignOverlay::RadiusField>& DesignOverlay::RadiusFields() {
  static const std::vector<RadiusField> fields = {
      // All three are red wire spheres, as designers know them from the level data.
      {"Zombies.lookRadious", kRadiusRed},
      {"ZombieSpawner.randomAimCircle", kRadiusRed},
      {"Explosion.blastRadius", kRadiusRed},
  };
  return fields;
}

std::vector<WireSphere> DesignOverlay::Collect(const Engine& engine) { return Collect(engine, RadiusFields()); }

std::vector<WireSphere> DesignOverlay::Collect(const Engine& engine, const std::vector<RadiusField>& fields) {
  std::vector<WireSphere> out;
  for (const RadiusField& f : fields) {
    // "Explosion.blastRadius" is looked up as class "Explosion" and field "blastRadius"; if the
    // registry lacks either, the entry is skipped.
    const auto dot = f.name.find('.');
    const ClassInfo* cls = Registry::Get().Find(f.name.substr(0, dot));
    const FieldInfo* field = cls ? cls->FindField(f.name.substr(dot + 1)) : nullptr;
    if (!field) continue;
    engine.VisitType(cls->typeIndex, false, [&](Component& c) {
      float radius = 0.0f;
      if (ReadRadius(*field, c, radius))
        out.push_back({c.GetTransform().Position(), radius, f.color, std::string(f.name)});
      return true;
    });
  }
  return out;
}

std::vector<LineVertex> DesignOverlay::NavMeshLines(const Engine& engine) {
  std::vector<LineVertex> out;
  const Navigation* navigation = engine.FindSystem<Navigation>();
  if (!navigation) return out;
  const Vec3 lift(0.0f, 0.03f, 0.0f);  // above the ground it lies on, so that it shows
  const Vec3 color(1.0f, 0.4f, 1.0f);  // apart from the radii' red
  for (const auto& [a, b] : navigation->MeshEdges()) {
    out.push_back({a + lift, color});
    out.push_back({b + lift, color});
  }
  return out;
}

std::vector<LineVertex> DesignOverlay::Lines(const std::vector<WireSphere>& spheres, int segments) {
  std::vector<LineVertex> out;
  // Three circles with two vertices per segment: at 48 segments a sphere takes 288 vertices. The
  // count must not be negative, since the cast would make it huge.
  out.reserve(spheres.size() * 3 * 2 * static_cast<std::size_t>(segments));
  for (const WireSphere& s : spheres) {
    Circle(out, s, segments, kRight, kUp);
    Circle(out, s, segments, kUp, kForward);
    Circle(out, s, segments, kForward, kRight);
  }
  return out;
}

}  // namespace bc
