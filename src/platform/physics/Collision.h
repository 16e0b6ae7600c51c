#pragma once
#include "platform/Math.h"

namespace bc {

class Collider;
class SceneObject;

/// A solid contact that began in a physics step, as seen from one of the two objects.
struct Collision {
  SceneObject* other = nullptr;       ///< the other object
  Collider* otherCollider = nullptr;  ///< its collider that was touched
  Collider* ownCollider = nullptr;    ///< this object's collider that touched it
  Vec3 point{0.0f};                   ///< a contact point, world space
  Vec3 normal{0.0f};                  ///< contact normal, pointing from the other object to this one
};

}  // namespace bc
