#include "platform/Shape.h"

namespace bc {

void Shape::Describe(ClassBuilder<Shape>& c) {
  c.Field("kind", &Shape::kind);
  c.Field("size", &Shape::size);
  c.Field("offset", &Shape::offset);
  c.Field("color", &Shape::color);
  c.Field("art", &Shape::art);
}

}  // namespace bc
