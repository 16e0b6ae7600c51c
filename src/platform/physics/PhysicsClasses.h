#pragma once

namespace bc {

class Engine;
class PhysicsWorld;

/// Registers Collider and RigidBody, the "physics" level section and the check of collider
/// layers against it (safe to call twice).
void RegisterPhysicsClasses();

/// Gives the engine its physics service and routes pointer picking through it. The colliders
/// and bodies already in the scene join it.
PhysicsWorld* InstallPhysics(Engine& engine);

}  // namespace bc
