#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

enum class ShapeKind : std::int32_t { box, sphere, capsule, cylinder, cone, plane };
template <>
struct EnumNames<ShapeKind> {
  static constexpr std::string_view names[] = {"box", "sphere", "capsule", "cylinder", "cone", "plane"};
};

/// What the renderer draws for an object: a lit primitive in the object's frame.
class Shape : public Component {
 public:
  ShapeKind kind = ShapeKind::box;
  Vec3 size{1.0f};                  ///< extent along the object's axes
  Vec3 offset{0.0f};                ///< centre relative to the object
  Vec3 color{0.8f, 0.8f, 0.8f};     ///< red, green, blue in 0 … 1
  /// A model the window draws in the shape's place instead of the bare primitive ("bomb",
  /// "zombie", ...; see render/ProceduralArt.h); empty or unknown: the primitive. Drawing only.
  std::string art;

  static void Describe(ClassBuilder<Shape>& c);
};

}  // namespace bc
