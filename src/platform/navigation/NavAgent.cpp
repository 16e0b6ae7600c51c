/*
 * Keeps what the agent wants (a destination and a few flags) and answers questions about its walk,
 * while the crowd does the walking. SetDestination only raises requestPending_; NavCrowd::Step
 * later turns that into a path request and sets arrived_ when the walk ends. The queries combine
 * these flags with the Detour agent found through navigation_ and slot_, and need a fallback for
 * an agent outside the crowd.
 */
#include "platform/navigation/NavAgent.h"

#include <DetourCrowd.h>

#include "platform/Engine.h"
#include "platform/navigation/Navigation.h"

namespace bc {

namespace {

/// Destinations closer than this to the current one count as the same: no new path.
constexpr float kSameDestination = 1e-3f;

}  // namespace

void NavAgent::SetDestination(const Vec3& point) {
  // An ignored point is not stored, so small moves add up: two shifts of 0.0006 make 0.0012 and
  // ask for a path. This holds after arrival too; ResetPath first makes the same point count
  // again.
  if (hasDestination_ && Distance(point, destination_) <= kSameDestination) return;
  destination_ = point;
  hasDestination_ = true;
  arrived_ = false;
  requestPending_ = true;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  requestPending_ = false;
  arrived_ = false;
  if (navigation_) navigation_->ResetTarget(*this);
}

bool NavAgent::HasPath() const {
  // Until the crowd is asked, Detour's target state still describes the previous destination.
  if (!hasDestination_ || arrived_ || requestPending_) return false;
  const dtCrowdAgent* ag = navigation_ && navigation_->Crowd() ? navigation_->Crowd()->AgentAt(slot_) : nullptr;
  return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavAgent::PathPending() const {
  if (!hasDestination_ || arrived_) return false;
  if (requestPending_) return true;
  const dtCrowdAgent* ag = navigation_ && navigation_->Crowd() ? navigation_->Crowd()->AgentAt(slot_) : nullptr;
  // After a failed search both this and HasPath are false.
  return ag && ag->targetState != DT_CROWDAGENT_TARGET_VALID && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
         ag->targetState != DT_CROWDAGENT_TARGET_NONE;
}

float NavAgent::RemainingDistance() const {
  if (navigation_ && navigation_->Crowd() && slot_ >= 0) return navigation_->Crowd()->RemainingDistance(*this);
  // Outside the crowd this is a straight line, ignoring obstacles.
  return hasDestination_ ? Distance(GetTransform().Position(), destination_) : 0.0f;
}

Vec3 NavAgent::Velocity() const {
  const dtCrowdAgent* ag = navigation_ && navigation_->Crowd() ? navigation_->Crowd()->AgentAt(slot_) : nullptr;
  return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0.0f);
}

// On joining, NavCrowd::Add raises requestPending_ again for a destination not yet reached.
void NavAgent::OnEnable() {
  if (Navigation* nav = GetEngine().FindSystem<Navigation>()) nav->Join(*this);
}

void NavAgent::OnDisable() {
  if (navigation_) navigation_->Leave(*this);
}

void NavAgent::Describe(ClassBuilder<NavAgent>& c) {
  c.Field("speed", &NavAgent::speed).Min(0.0).Because("a top speed is never below 0");
  c.Field("acceleration", &NavAgent::acceleration).Min(0.0).Because("below 0 an agent could never get going");
  c.Field("angularSpeed", &NavAgent::angularSpeed).Min(0.0).Because("a turning speed is never below 0");
  // ParamsOf repeats this minimum, since code can write the public field directly.
  c.Field("radius", &NavAgent::radius).Min(0.01).Because("an agent takes some room among the others");
  c.Field("height", &NavAgent::height).Min(0.01).Because("an agent has some height");
  c.Field("stoppingDistance", &NavAgent::stoppingDistance).Min(0.0).Because("a distance is never below 0");
  c.Field("isStopped", &NavAgent::isStopped);
}

}  // namespace bc
