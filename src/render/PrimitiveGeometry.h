#pragma once
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace bc {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
};

/// Triangles of a unit primitive. Each triangle winds counter-clockwise seen from the side its
/// normals face, by the right-hand rule of the cross product.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// The unit primitives that shapes are drawn with, each centred on the origin and filling the
/// cube from -0.5 to 0.5 (the plane: the square from -0.5 to 0.5 in x and z, facing +y), so
/// that scaling by a shape's size gives its extent along each axis.
class PrimitiveGeometry {
 public:
  static MeshData Box();
  /// The box with its eight corners shared by its faces (normals point out of the corners): a
  /// third of the vertices, for drawing where only depth counts.
  static MeshData BoxCorners();
  static MeshData Sphere(int rings, int segments);
  /// Along y, with caps.
  static MeshData Cylinder(int segments);
  /// Base at y = -0.5, apex at y = 0.5.
  static MeshData Cone(int segments);
  static MeshData Plane();
};

}  // namespace bc
