/*
 * Numbers the component classes and links a component to its engine: changes of the enabled flag
 * go to the engine, routines and delayed calls to its scheduler.
 */
#include "platform/Component.h"

#include <atomic>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

namespace bc {

std::size_t NextTypeIndex() {
  // Classes may get their numbers on several threads at once, each engine's first use.
  static std::atomic<std::size_t> next{0};
  // Relaxed order is enough: the numbers must be distinct but guard no other data.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Engine& Component::GetEngine() const { return object_->GetEngine(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A component not yet attached has no engine to tell, so just the flag is kept.
  if (object_) object_->GetEngine().ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

const ClassInfo* Component::Class() const { return Registry::Get().Find(*this); }

void Behaviour::StartRoutine(Routine routine) { GetEngine().GetScheduler().Start(*this, std::move(routine)); }

void Behaviour::Invoke(std::string_view operation, double delay) {
  // The name is looked up now, so a wrong one is logged at the call and not after the delay.
  const ClassInfo* cls = Class();
  const auto* op = cls ? cls->FindOperation(operation) : nullptr;
  if (!op) {
    GetEngine().GetLog().Write("error: Invoke: no operation '" + std::string(operation) + "' on " +
                               (cls ? cls->name : std::string("this behaviour")));
    return;
  }
  GetEngine().GetScheduler().Invoke(*this, [this, op] { (*op)(*this); }, delay);
}

}  // namespace bc
