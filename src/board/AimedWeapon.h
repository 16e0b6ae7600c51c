#pragma once
#include "platform/Math.h"

namespace bc {

/// A weapon the board throws at the cell its piece was cleared from. The board aims the first
/// component of a launched weapon that implements this; weapons that fly straight (bullets) don't.
class AimedWeapon {
 public:
  virtual void AimAt(const Vec3& target) = 0;

 protected:
  ~AimedWeapon() = default;
};

}  // namespace bc
