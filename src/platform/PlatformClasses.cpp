#include "platform/PlatformClasses.h"

#include "platform/Registry.h"
#include "platform/Camera.h"
#include "platform/Shape.h"

namespace bc {

void RegisterPlatformClasses() {
  Registry& r = Registry::Get();
  r.Add<Shape>("Shape");
  r.Add<Camera>("Camera");
}

}  // namespace bc
