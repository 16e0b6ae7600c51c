#pragma once
#include <vector>

#include "platform/CanvasRect.h"

namespace bc {

class Button;
class Engine;
class SceneObject;
class Slider;
class TextLabel;

/// One thing the UI draws: an object's rectangle with what it shows there.
struct UiElement {
  ScreenRect rect;
  const Slider* slider = nullptr;
  const Button* button = nullptr;
  const TextLabel* label = nullptr;
  const SceneObject* object = nullptr;
};

/// What the UI shows this frame: the enabled sliders, buttons and labels on active objects that
/// have a place on the canvas (a CanvasRect), in the order the objects were made, so later ones
/// lie on top, as buttons are hit.
class UiLayout {
 public:
  static std::vector<UiElement> Collect(const Engine& engine);
};

}  // namespace bc
