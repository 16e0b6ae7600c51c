/*
 * Registers a canvas rectangle's fields with their limits and works out where it lies on the
 * screen, afresh on each call, from its ancestors' rectangles.
 */
#include "platform/CanvasRect.h"

#include "platform/Engine.h"

namespace bc {

void CanvasRect::Describe(ClassBuilder<CanvasRect>& c) {
  constexpr const char* kAnchorReason = "an anchor is a share of the parent's rectangle, from 0 to 1";
  c.Field("anchorX", &CanvasRect::anchorX).Min(0).Max(1).Because(kAnchorReason);
  c.Field("anchorY", &CanvasRect::anchorY).Min(0).Max(1).Because(kAnchorReason);
  c.Field("offsetX", &CanvasRect::offsetX);
  c.Field("offsetY", &CanvasRect::offsetY);
  c.Field("width", &CanvasRect::width).Min(0).Because("a rectangle has no size below 0");
  c.Field("height", &CanvasRect::height).Min(0).Because("a rectangle has no size below 0");
}

ScreenRect CanvasRect::Rect() const {
  ScreenRect parent{Vec2(0.0f), Vec2(static_cast<float>(GetEngine().ScreenWidth()),
                                     static_cast<float>(GetEngine().ScreenHeight()))};
  for (SceneObject* up = GetTransform().Parent(); up; up = up->GetTransform().Parent())
    if (auto* r = up->GetComponent<CanvasRect>()) {
      // This call climbs on from that ancestor, so the nearest one is enough.
      parent = r->Rect();
      break;
    }
  const Vec2 size(width, height);
  // With a parent from 0 to 800, anchor 0.5, offset 10 and width 100, the centre is 410 and the
  // left edge 360.
  const Vec2 center = parent.min + parent.size * Vec2(anchorX, anchorY) + Vec2(offsetX, offsetY);
  return {center - size * 0.5f, size};
}

}  // namespace bc
