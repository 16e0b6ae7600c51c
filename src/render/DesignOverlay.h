#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "render/LineRenderer.h"

namespace bc {

class Engine;

/// A radius that the game defines for design, around the object that carries it.
struct WireSphere {
  Vec3 centre{0.0f};
  float radius = 0.0f;
  Vec3 color{1.0f};
  std::string field;  ///< "Class.field"
};

/// The designer overlay: wire spheres for the radii the game's classes declare for design time
/// (how far a zombie looks, how wide a spawner scatters its aim, how far a blast reaches). The
/// radii are read through the field registry by name, so the overlay knows no game class and a
/// class that is not registered is simply left out. It only reads the scene.
class DesignOverlay {
 public:
  struct RadiusField {
    std::string_view name;  ///< "Class.field"
    Vec3 color;
  };
  static const std::vector<RadiusField>& RadiusFields();

  /// Spheres for every live component on an active object whose class has one of the fields
  /// (RadiusFields() unless given).
  static std::vector<WireSphere> Collect(const Engine& engine);
  static std::vector<WireSphere> Collect(const Engine& engine, const std::vector<RadiusField>& fields);
  /// Three great circles (in the xy, yz and zx planes) per sphere, as line segments.
  static std::vector<LineVertex> Lines(const std::vector<WireSphere>& spheres, int segments = 48);
  /// The walkable polygons of the navigation mesh, outlined a little above the ground; empty
  /// when the scene has no mesh.
  static std::vector<LineVertex> NavMeshLines(const Engine& engine);
};

}  // namespace bc
