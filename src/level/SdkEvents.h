#pragma once
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

/// The reporter that stays alive for the whole run: it survives scene loads and initialises the
/// analytics service once. A reporter in a later scene finds the first one alive and removes itself.
class SdkEvents : public Behaviour {
 public:
  /// The live reporter of `engine`; nullptr before the first and after it has been removed.
  static SdkEvents* In(const Engine& engine);

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void Describe(ClassBuilder<SdkEvents>&) {}

 private:
  bool duplicate_ = false;
};

}  // namespace bc
