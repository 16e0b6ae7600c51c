/*
 * Registers a shape's fields by name, with limits on size and colour and the reasons for them.
 */
#include "platform/Shape.h"

namespace bc {

void Shape::Describe(ClassBuilder<Shape>& c) {
  c.Field("kind", &Shape::kind);
  c.Field("size", &Shape::size).Min(0).Because("a shape has no size below 0");
  c.Field("offset", &Shape::offset);
  c.Field("color", &Shape::color).Min(0).Max(1).Because("a colour's red, green and blue run from 0 to 1");
  c.Field("art", &Shape::art);
}

}  // namespace bc
