#pragma once

namespace bc {

/// Registers every component class, the platform's and the game's (safe to call twice).
void RegisterAllClasses();

}  // namespace bc
