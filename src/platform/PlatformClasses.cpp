#include "platform/PlatformClasses.h"

#include "platform/Registry.h"
#include "platform/Shape.h"

namespace bc {

void RegisterPlatformClasses() {
  Registry& r = Registry::Get();
  r.Add<Shape>("Shape");
}

}  // namespace bc
