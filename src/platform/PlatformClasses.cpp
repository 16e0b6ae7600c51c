/*
 * Adds seven component types to the one shared Registry, each under a text equal to its class
 * name, so it has to run before those types are looked up there.
 */
#include "platform/PlatformClasses.h"

#include "platform/Registry.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/CanvasRect.h"
#include "platform/Shape.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

void RegisterPlatformClasses() {
  Registry& r = Registry::Get();
  r.Add<Shape>("Shape");
  r.Add<Camera>("Camera");
  r.Add<Animator>("Animator");
  r.Add<CanvasRect>("CanvasRect");
  r.Add<Slider>("Slider");
  r.Add<TextLabel>("TextLabel");
  r.Add<Button>("Button");
}

}  // namespace bc
