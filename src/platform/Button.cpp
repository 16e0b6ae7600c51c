/*
 * Checks a button's operation name against the registered classes and runs that operation on a
 * click. FindAt picks the button under a screen point; Click looks the operation up on the
 * target's components. Both ask Clickable first, so a disabled or hidden button is neither hit nor
 * run.
 */
#include "platform/Button.h"

#include "platform/CanvasRect.h"
#include "platform/Engine.h"

namespace bc {

namespace {

bool AnyClassHasOperation(const std::string& name) {
  for (const auto& cls : Registry::Get().Classes())
    if (cls->FindOperation(name)) return true;
  return false;
}

}  // namespace

void Button::Describe(ClassBuilder<Button>& c) {
  c.Field("target", &Button::target);
  c.Field("operation", &Button::operation);
  c.Field("interactable", &Button::interactable);
  // The target's components are not known here (references are resolved later), but a name
  // that no class offers is a typo whatever the target.
  c.Validate([](const Button& b, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
    if (b.operation.empty())
      problems.push_back("operation: a button needs the name of the operation it calls");
    else if (!AnyClassHasOperation(b.operation))
      problems.push_back("operation: no component class has an operation named \"" + b.operation + "\"");
  });
}

bool Button::Click() {
  if (!Clickable()) return false;
  SceneObject* t = target.Get();
  if (!t) {
    WarnOnce("its target is empty or has been removed");
    return false;
  }
  for (const auto& component : t->Components()) {
    const ClassInfo* cls = component->Class();
    // A component of an unregistered class has a null class and is passed over.
    if (const auto* op = cls ? cls->FindOperation(operation) : nullptr) {
      (*op)(*component);
      return true;
    }
  }
  WarnOnce("nothing on " + t->Path() + " has an operation \"" + operation + "\"");
  return false;
}

void Button::WarnOnce(const std::string& text) {
  // Both failures of Click share this one flag, so whichever comes first is the one logged.
  if (warned_) return;
  warned_ = true;
  GetEngine().GetLog().Write("warning: Button on " + Object()->Path() + ": " + text);
}

Button* Button::FindAt(const Engine& engine, Vec2 screenPoint) {
  Button* hit = nullptr;
  engine.VisitClass<Button>(false, [&](Button& b) {
    const auto* rect = b.Object()->GetComponent<CanvasRect>();
    // Returning true keeps the visit going, so a later hit replaces an earlier one. A button
    // without a CanvasRect cannot be hit.
    if (b.Clickable() && rect && rect->Rect().Contains(screenPoint)) hit = &b;
    return true;
  });
  return hit;
}

}  // namespace bc
