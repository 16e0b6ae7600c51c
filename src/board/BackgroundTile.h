#pragma once
#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace bc {

/// A tile under a cell. It has no fields and does nothing yet; levels may place it for looks.
class BackgroundTile : public Behaviour {
 public:
  void OnFirstFrame() override;
  void Initialize();

  static void Describe(ClassBuilder<BackgroundTile>& c);
};

}  // namespace bc
