#pragma once

namespace bc {

/// Registers the horde's component classes (zombies, their death switch, spawners, the wall)
/// with the field registry (safe to call twice).
void RegisterHordeClasses();

}  // namespace bc
