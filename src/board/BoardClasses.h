#pragma once

namespace bc {

/// Registers the board's component classes with the field registry (safe to call twice).
void RegisterBoardClasses();

}  // namespace bc
