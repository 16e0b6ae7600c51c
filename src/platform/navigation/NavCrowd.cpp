#include "platform/navigation/NavCrowd.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/LibraryTime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace bc {

namespace {

/// Within this much of its path's end an agent with no stopping distance counts as arrived:
/// the crowd slows agents down near the end, so they only creep up on it.
constexpr float kArrival = 0.05f;
/// An agent that gets no closer than this for kStallTime seconds is not making progress.
constexpr float kProgress = 0.01f;
constexpr float kStallTime = 0.25f;
/// Slower than this (metres per second) an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.05f;

Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

std::string Shown(const Vec3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return text;
}

dtCrowdAgentParams ParamsOf(const NavAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // A halted agent (a zombie beating on the wall) has a top speed of 0, so every velocity the
  // avoidance could sample for it is 0: skipping the sampling moves nothing and saves its cost.
  if (a.isStopped) p.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  return p;
}

bool SameMotion(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags;
}

}  // namespace

void NavCrowd::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavCrowd::NavCrowd(dtNavMesh& mesh, const NavSettings& settings, LogLine log)
    : settings_(settings), log_(std::move(log)), crowd_(dtAllocCrowd()) {
  const float maxAgentRadius = std::max(settings_.agentRadius, 1.0f);
  ok_ = crowd_ && crowd_->init(settings_.maxAgents, maxAgentRadius, &mesh);
  if (!ok_) return;
  crowd_->getEditableFilter(0)->setIncludeFlags(NavMeshBuilder::kWalkFlag);
  SampleFinely(true);
}

// Adaptive sampling of medium quality, two levels deep (22 velocities tried per agent and update),
// while the crowd is small; in a horde one level deep (11), the second level costing a tenth of
// a thousand-zombie frame. A lone walker needs the finer sampling to creep up to the mesh's edge;
// in a horde the others stop it first, and neither how often walking zombies overlap nor how long
// they take to the wall changes by more than 9 % (bench/level, BM_HordeLook).
void NavCrowd::SampleFinely(bool finely) {
  dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = finely ? 2 : 1;
  crowd_->setObstacleAvoidanceParams(0, &avoid);
  finely_ = finely;
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::NearestPoint(const Vec3& point, Vec3& out) const {
  dtPolyRef ref = 0;
  float nearest[3];
  LibraryTime::Scope inDetour(LibraryTime::detour);
  const dtStatus status =
      crowd_->getNavMeshQuery()->findNearestPoly(&point.x, &settings_.searchExtent.x, crowd_->getFilter(0), &ref, nearest);
  if (dtStatusFailed(status) || ref == 0) return false;
  out = ToVec(nearest);
  return true;
}

bool NavCrowd::Add(NavAgent& agent) {
  const Vec3 position = agent.GetTransform().Position();
  Vec3 placed;
  if (!NearestPoint(position, placed)) {
    log_("navigation: " + agent.Object()->Path() + " is not near walkable ground at " + Shown(position) +
         "; it stays put");
    return false;
  }
  const dtCrowdAgentParams params = ParamsOf(agent);
  int slot = -1;
  {
    LibraryTime::Scope inDetour(LibraryTime::detour);
    slot = crowd_->addAgent(&placed.x, &params);
  }
  if (slot < 0) {
    log_("navigation: the crowd is full (maxAgents " + std::to_string(settings_.maxAgents) + "); " +
         agent.Object()->Path() + " stays put");
    return false;
  }
  agent.slot_ = slot;
  agent.haltApplied_ = false;
  agent.requestPending_ = agent.hasDestination_ && !agent.arrived_;
  return true;
}

void NavCrowd::Remove(NavAgent& agent) {
  if (agent.slot_ < 0) return;
  crowd_->removeAgent(agent.slot_);
  agent.slot_ = -1;
}

void NavCrowd::ResetTarget(NavAgent& agent) {
  if (agent.slot_ >= 0) Halt(agent.slot_);
}

// dtCrowd::getAgent only reads, but is not declared const.
const dtCrowdAgent* NavCrowd::AgentAt(int slot) const {
  return slot >= 0 ? const_cast<dtCrowd&>(*crowd_).getAgent(slot) : nullptr;
}

void NavCrowd::Step(float dt, const std::vector<NavAgent*>& members) {
  if (dt <= 0.0f) return;
  int inCrowd = 0;
  for (NavAgent* a : members) {
    if (a->slot_ < 0) continue;
    ++inCrowd;
    ApplyParameters(*a);
    ApplyHalt(*a);
    if (a->requestPending_) RequestPath(*a);
  }
  if (const bool finely = inCrowd < kHorde; finely != finely_) SampleFinely(finely);
  {
    LibraryTime::Scope inDetour(LibraryTime::detour);
    crowd_->update(dt, nullptr);
  }
  for (NavAgent* a : members) {
    if (a->slot_ < 0) continue;
    CheckArrival(*a, dt);
    MoveObject(*a, dt);
  }
}

void NavCrowd::ApplyParameters(NavAgent& agent) {
  const dtCrowdAgentParams wanted = ParamsOf(agent);
  if (!SameMotion(wanted, crowd_->getAgent(agent.slot_)->params)) crowd_->updateAgentParameters(agent.slot_, &wanted);
}

void NavCrowd::ApplyHalt(NavAgent& agent) {
  if (!agent.isStopped) {
    agent.haltApplied_ = false;
    return;
  }
  if (agent.haltApplied_) return;
  // A top speed of 0 keeps the path; dropping the velocity too makes the halt immediate.
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_);
  std::fill(std::begin(ag->vel), std::end(ag->vel), 0.0f);
  std::fill(std::begin(ag->nvel), std::end(ag->nvel), 0.0f);
  std::fill(std::begin(ag->dvel), std::end(ag->dvel), 0.0f);
  agent.haltApplied_ = true;
}

void NavCrowd::RequestPath(NavAgent& agent) {
  agent.requestPending_ = false;
  dtPolyRef ref = 0;
  float nearest[3];
  dtStatus status = 0;
  {
    LibraryTime::Scope inDetour(LibraryTime::detour);
    status = crowd_->getNavMeshQuery()->findNearestPoly(&agent.destination_.x, &settings_.searchExtent.x,
                                                        crowd_->getFilter(0), &ref, nearest);
  }
  if (dtStatusFailed(status) || ref == 0) {
    log_("navigation: " + agent.Object()->Path() + " cannot walk to " + Shown(agent.destination_) +
         ": no walkable ground near it; the agent stays where it is");
    Halt(agent.slot_);
    agent.arrived_ = true;
    agent.pathEnd_ = ToVec(crowd_->getAgent(agent.slot_)->npos);
    return;
  }
  agent.pathEnd_ = ToVec(nearest);
  agent.closestRemaining_ = std::numeric_limits<float>::max();
  agent.stalledFor_ = 0.0f;
  ++agent.pathRequests_;
  crowd_->requestMoveTarget(agent.slot_, ref, nearest);
}

float NavCrowd::RemainingDistance(const NavAgent& agent) const {
  if (!agent.hasDestination_) return 0.0f;
  const dtCrowdAgent* ag = AgentAt(agent.slot_);
  if (!ag) return Distance(agent.GetTransform().Position(), agent.destination_);
  const Vec3 here = ToVec(ag->npos);
  // Arrived, or no corners yet: the straight line to where the path ends (or will end).
  if (agent.arrived_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
    return Distance(here, agent.pathEnd_);
  float length = 0.0f;
  Vec3 from = here;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 corner = ToVec(&ag->cornerVerts[i * 3]);
    length += Distance(from, corner);
    from = corner;
  }
  // The crowd looks a few corners ahead only; the rest is counted as a straight line.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) length += Distance(from, ToVec(ag->corridor.getTarget()));
  return length;
}

void NavCrowd::CheckArrival(NavAgent& agent, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(agent.slot_);
  if (agent.arrived_ || !agent.hasDestination_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  const float remaining = RemainingDistance(agent);
  const bool withinStop = remaining <= std::max(agent.stoppingDistance, kArrival);
  if (!withinStop && !Stalled(agent, remaining, dt)) return;
  // Detour has no stopping distance of its own: without this, agents sharing a goal jostle for ever.
  agent.pathEnd_ = ToVec(ag->corridor.getTarget());  // short of the destination when it was out of reach
  Halt(agent.slot_);
  agent.arrived_ = true;
}

/// The crowd steers an agent a radius clear of the mesh's edges and of other agents, so a path
/// that ends at an edge, or at a point another agent already holds, cannot be walked to the end.
/// An agent that is that close and no longer gets closer has come as far as it can.
bool NavCrowd::Stalled(NavAgent& agent, float remaining, float dt) {
  if (agent.isStopped) return false;
  if (remaining < agent.closestRemaining_ - kProgress) {
    agent.closestRemaining_ = remaining;
    agent.stalledFor_ = 0.0f;
    return false;
  }
  agent.stalledFor_ += dt;
  return agent.stalledFor_ >= kStallTime && remaining <= 2.0f * agent.radius + kArrival;
}

void NavCrowd::Halt(int slot) {
  crowd_->resetMoveTarget(slot);
  dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
  std::fill(std::begin(ag->vel), std::end(ag->vel), 0.0f);
  std::fill(std::begin(ag->nvel), std::end(ag->nvel), 0.0f);
}

void NavCrowd::MoveObject(NavAgent& agent, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(agent.slot_);
  Transform& t = agent.GetTransform();
  t.SetPosition(ToVec(ag->npos));
  const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
  if (glm::dot(flat, flat) <= kTurnMinSpeed * kTurnMinSpeed) return;
  t.SetRotation(RotateTowards(t.Rotation(), LookRotation(flat), agent.angularSpeed * dt));
}

}  // namespace bc
