#pragma once
#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace bc {

/// Removes its own object 2 seconds after its first frame.
class Demo : public Behaviour {
 public:
  static constexpr double kLifetime = 2.0;
  void OnFirstFrame() override;
  static void Describe(ClassBuilder<Demo>&) {}
};

}  // namespace bc
