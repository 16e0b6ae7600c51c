#pragma once
#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace bc {

/// A bullet: flies straight along its forward axis for 3 seconds and knocks down every zombie
/// whose collider its trigger volume touches, without stopping.
class Bullet : public Behaviour {
 public:
  static constexpr double kLifetime = 3.0;

  float speed = 0.0f;

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  TemplateRef hitEffect = nullptr;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;

  static void Describe(ClassBuilder<Bullet>& c);
};

}  // namespace bc
