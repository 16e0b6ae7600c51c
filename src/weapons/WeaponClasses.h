#pragma once

namespace bc {

/// Registers the weapon classes with the field registry (safe to call twice).
void RegisterWeaponClasses();

}  // namespace bc
