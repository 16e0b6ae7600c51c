#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

/// A rectangle on the screen, in pixels, origin at the bottom left.
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};

  Vec2 Center() const { return min + size * 0.5f; }
  /// Edges count as inside.
  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
  }
};

/// Places a UI object (slider, label, button) on the screen-space canvas. The rectangle's centre
/// sits at the anchor, a fraction of the parent rectangle (0, 0 its bottom left, 1, 1 its top
/// right), moved by the offset in pixels; its size is in pixels. The parent rectangle is the
/// nearest ancestor's CanvasRect, or the whole screen when there is none. Object transforms play
/// no part in the layout.
class CanvasRect : public Component {
 public:
  float anchorX = 0.5f;
  float anchorY = 0.5f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float width = 100.0f;
  float height = 100.0f;

  /// Where the rectangle lies on the engine's screen now.
  ScreenRect Rect() const;

  static void Describe(ClassBuilder<CanvasRect>& c);
};

}  // namespace bc
