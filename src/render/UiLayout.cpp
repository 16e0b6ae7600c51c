/*
 * Turns the engine's canvas objects into a flat list for drawing. An object whose slider, button
 * and label are all absent or switched off is left out.
 */
#include "render/UiLayout.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

namespace {

template <class T>
const T* Shown(const SceneObject& object) {
  // Null stands both for a missing component and for one that is not active and enabled.
  const T* c = object.GetComponent<T>();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

}  // namespace

std::vector<UiElement> UiLayout::Collect(const Engine& engine) {
  std::vector<UiElement> out;
  engine.VisitClass<CanvasRect>(false, [&](CanvasRect& place) {
    const SceneObject& object = *place.Object();
    // The element borrows pointers into the scene, so use the list before its objects can go away.
    UiElement e{place.Rect(), Shown<Slider>(object), Shown<Button>(object), Shown<TextLabel>(object), &object};
    if (e.slider || e.button || e.label) out.push_back(e);
    return true;
  });
  return out;
}

}  // namespace bc
