#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

/// A line of text on the UI canvas, centred in its object's CanvasRect.
class TextLabel : public Component {
 public:
  std::string text;
  float fontSize = 32.0f;          ///< pixels
  Vec3 color{1.0f, 1.0f, 1.0f};    ///< red, green, blue in 0 … 1

  static void Describe(ClassBuilder<TextLabel>& c);
};

}  // namespace bc
