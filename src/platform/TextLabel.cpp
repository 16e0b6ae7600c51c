/*
 * Registers a label's text, font size and colour by name, with limits on size and colour.
 */
#include "platform/TextLabel.h"

namespace bc {

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
  c.Field("text", &TextLabel::text);
  c.Field("fontSize", &TextLabel::fontSize).Min(1).Because("a text is drawn at least a pixel high");
  c.Field("color", &TextLabel::color).Min(0).Max(1).Because("a colour's red, green and blue run from 0 to 1");
}

}  // namespace bc
