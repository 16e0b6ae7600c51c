/*
 * Books its own object's removal on the first frame, kLifetime seconds ahead.
 */
#include "weapons/Demo.h"

#include "platform/Engine.h"

namespace bc {

void Demo::OnFirstFrame() { GetEngine().Destroy(Object(), kLifetime); }

}  // namespace bc
