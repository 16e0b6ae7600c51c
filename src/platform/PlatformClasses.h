#pragma once

namespace bc {

/// Registers the platform's own components with the field registry (safe to call twice).
void RegisterPlatformClasses();

}  // namespace bc
