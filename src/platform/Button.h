#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

class Engine;

/// A UI button: a click calls the named operation of a behaviour on the target object (the
/// first component there whose class registered an operation of that name).
class Button : public Component {
 public:
  Ref<SceneObject> target;
  std::string operation;
  bool interactable = true;

  /// Calls the operation, if the button is enabled, interactable and on an active object, and
  /// the target still carries it. True when the operation ran; a failed call is logged once.
  bool Click();

  /// The button that a press at this screen point hits: the last one made (drawn on top) among
  /// the clickable buttons whose CanvasRect contains the point; nullptr if none.
  static Button* FindAt(const Engine& engine, Vec2 screenPoint);

  static void Describe(ClassBuilder<Button>& c);

 private:
  bool Clickable() const { return interactable && IsActiveAndEnabled(); }
  void WarnOnce(const std::string& text);

  bool warned_ = false;
};

}  // namespace bc
