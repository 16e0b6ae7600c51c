/*
 * Generates the vertices and indices of simple solids and a plane. The shapes are put together
 * from the same small helpers: Add appends a vertex and returns its index, and Triangle joins
 * three such indices. Vertices are repeated wherever two surfaces need different normals at one
 * place, which keeps edges sharp. The order of the indices decides which side a triangle faces, so
 * it must change along with any change in the order of the points.
 */
#include "render/PrimitiveGeometry.h"

#include <cmath>

namespace bc {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kPi = 3.14159265f;

std::uint32_t Add(MeshData& mesh, Vec3 position, Vec3 normal) {
  mesh.vertices.push_back({position, normal});
  return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

void Triangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The angle runs from +x towards +z, which is clockwise seen from above. `segments` must not be
// zero, and segment == segments comes back to the start, apart from rounding.
Vec3 Rim(int segment, int segments, float y) {
  const float phi = kTwoPi * static_cast<float>(segment) / static_cast<float>(segments);
  return {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)};
}

/// A flat disc of radius 0.5 at height y, facing up (+y) or down.
void Cap(MeshData& mesh, int segments, float y, bool facingUp) {
  const Vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
  const std::uint32_t centre = Add(mesh, {0.0f, y, 0.0f}, normal);
  const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
  // One rim point more than there are segments: the last repeats the first, so the index first + j
  // + 1 needs no wrapping.
  for (int j = 0; j <= segments; ++j) Add(mesh, Rim(j, segments, y), normal);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    // Centre, j, j + 1 faces down because x cross z is -y; the upper cap therefore swaps the two
    // rim points.
    if (facingUp) Triangle(mesh, centre, first + j + 1, first + j);
    else Triangle(mesh, centre, first + j, first + j + 1);
  }
}

}  // namespace

MeshData PrimitiveGeometry::Box() {
  // Each face: its normal n and two axes u, v with u x v = n.
  struct Face { Vec3 n, u, v; };
  const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  MeshData mesh;
  for (const Face& f : faces) {
    const Vec3 c = f.n * 0.5f;
    // The corners go round the face from -u-v, and both triangles share the diagonal from a to d.
    // Four vertices per face make 24 in all.
    const std::uint32_t a = Add(mesh, c + (-f.u - f.v) * 0.5f, f.n);
    const std::uint32_t b = Add(mesh, c + (f.u - f.v) * 0.5f, f.n);
    const std::uint32_t d = Add(mesh, c + (f.u + f.v) * 0.5f, f.n);
    const std::uint32_t e = Add(mesh, c + (-f.u + f.v) * 0.5f, f.n);
    Triangle(mesh, a, b, d);
    Triangle(mesh, a, d, e);
  }
  return mesh;
}

MeshData PrimitiveGeometry::BoxCorners() {
  const MeshData faces = Box();
  MeshData mesh;
  for (const std::uint32_t i : faces.indices) {
    const Vec3 p = faces.vertices[i].position;
    std::uint32_t corner = 0;
    while (corner < mesh.vertices.size() && mesh.vertices[corner].position != p) ++corner;
    // Exact comparison finds the shared corners because every coordinate is exactly 0.5 or -0.5.
    // The 36 indices of the box end up pointing at 8 vertices.
    if (corner == mesh.vertices.size()) Add(mesh, p, Normalize(p));
    mesh.indices.push_back(corner);
  }
  return mesh;
}

MeshData PrimitiveGeometry::Sphere(int rings, int segments) {
  MeshData mesh;
  // Each row has one vertex more than its segments, closing the seam. With 8 segments a row is 9
  // long, so i = 1, j = 2 gives a = 11, b = 12, d = 20 and c = 21.
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int i = 0; i <= rings; ++i) {
    const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);  // 0 at the top
    for (int j = 0; j <= segments; ++j) {
      const float phi = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
      const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      Add(mesh, n * 0.5f, n);
    }
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = i * row + j, b = a + 1, d = a + row, c = d + 1;
      // In the top row a and b are both the pole, in the bottom one c and d are, so those
      // triangles would have no area. With 4 rings and 8 segments 48 triangles remain; fewer than
      // 2 rings give none.
      if (i > 0) Triangle(mesh, a, b, d);  // the rows at the poles have one triangle per segment
      if (i + 1 < static_cast<std::uint32_t>(rings)) Triangle(mesh, b, c, d);
    }
  return mesh;
}

MeshData PrimitiveGeometry::Cylinder(int segments) {
  MeshData mesh;
  for (int j = 0; j < segments; ++j) {
    // A rim point at height 0 is 0.5 long, so doubling it gives a unit normal pointing straight
    // out.
    const Vec3 n0 = Rim(j, segments, 0.0f) * 2.0f, n1 = Rim(j + 1, segments, 0.0f) * 2.0f;
    const std::uint32_t a = Add(mesh, Rim(j, segments, -0.5f), n0);
    const std::uint32_t b = Add(mesh, Rim(j, segments, 0.5f), n0);
    const std::uint32_t c = Add(mesh, Rim(j + 1, segments, -0.5f), n1);
    const std::uint32_t d = Add(mesh, Rim(j + 1, segments, 0.5f), n1);
    Triangle(mesh, a, b, c);
    Triangle(mesh, b, d, c);
  }
  // The caps add rim vertices of their own, since the side's normals point outwards and theirs
  // along y.
  Cap(mesh, segments, 0.5f, true);
  Cap(mesh, segments, -0.5f, false);
  return mesh;
}

MeshData PrimitiveGeometry::Cone(int segments) {
  MeshData mesh;
  // The slant's normal leans up by radius / height = 0.5.
  auto slant = [&](float segment) {
    const float phi = kTwoPi * segment / static_cast<float>(segments);
    return Normalize(Vec3(std::cos(phi), 0.5f, std::sin(phi)));
  };
  for (int j = 0; j < segments; ++j) {
    const float fj = static_cast<float>(j);
    const std::uint32_t a = Add(mesh, Rim(j, segments, -0.5f), slant(fj));
    // The tip has no single normal, so each segment gets its own apex vertex with the normal of
    // the segment's middle.
    const std::uint32_t apex = Add(mesh, {0.0f, 0.5f, 0.0f}, slant(fj + 0.5f));
    const std::uint32_t c = Add(mesh, Rim(j + 1, segments, -0.5f), slant(fj + 1.0f));
    Triangle(mesh, a, apex, c);
  }
  Cap(mesh, segments, -0.5f, false);
  return mesh;
}

MeshData PrimitiveGeometry::Plane() {
  MeshData mesh;
  const Vec3 up(0.0f, 1.0f, 0.0f);
  const std::uint32_t a = Add(mesh, {-0.5f, 0.0f, -0.5f}, up);
  const std::uint32_t b = Add(mesh, {0.5f, 0.0f, -0.5f}, up);
  const std::uint32_t c = Add(mesh, {0.5f, 0.0f, 0.5f}, up);
  const std::uint32_t d = Add(mesh, {-0.5f, 0.0f, 0.5f}, up);
  // The corners run from x towards z, so a, b, c would face down; a, c, b faces up.
  Triangle(mesh, a, c, b);
  Triangle(mesh, a, d, c);
  return mesh;
}

}  // namespace bc
