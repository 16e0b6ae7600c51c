#include "platform/TextLabel.h"

namespace bc {

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
  c.Field("text", &TextLabel::text);
  c.Field("fontSize", &TextLabel::fontSize).Min(1);
  c.Field("color", &TextLabel::color);
}

}  // namespace bc
