#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

class Navigation;

/// Walks its object over the navigation mesh as a member of the scene's crowd: it finds a path to
/// its destination, steers around other agents, keeps to the mesh and turns along its velocity.
/// A disabled agent (or one on an inactive object) leaves the crowd and stands still.
class NavAgent : public Component {
 public:
  float speed = 3.5f;             ///< top speed, metres per second
  float acceleration = 8.0f;      ///< metres per second squared
  float angularSpeed = 120.0f;    ///< turning, degrees per second
  float radius = 0.5f;            ///< room the agent takes among other agents
  float height = 2.0f;
  float stoppingDistance = 0.0f;  ///< the agent stops once its path is this short
  /// Halts the agent where it stands; it keeps its path and walks on along it when cleared.
  bool isStopped = false;

  /// Walks to `point`. Setting the destination it already has does nothing: no new path.
  void SetDestination(const Vec3& point);
  /// Forgets the destination and the path; the agent comes to rest.
  void ResetPath();
  const Vec3& Destination() const { return destination_; }
  bool HasDestination() const { return hasDestination_; }

  /// The agent holds a path to its destination (none once it has arrived).
  bool HasPath() const;
  /// A destination is set and its path is still being worked out.
  bool PathPending() const;
  /// Length of the rest of the path; once arrived, the distance to where the path ended; 0
  /// without a destination.
  float RemainingDistance() const;
  /// World velocity, metres per second (zero outside the crowd).
  Vec3 Velocity() const;
  /// The agent is a member of the crowd, placed on the mesh.
  bool IsOnNavMesh() const { return slot_ >= 0; }
  /// Paths asked of the crowd so far (each new destination asks once).
  int PathRequestCount() const { return pathRequests_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<NavAgent>& c);

 private:
  friend class NavCrowd;
  friend class Navigation;

  Navigation* navigation_ = nullptr;  // set while a member
  int slot_ = -1;                     // index in the crowd, -1 outside it
  Vec3 destination_{0.0f};
  Vec3 pathEnd_{0.0f};                // the walkable point nearest the destination
  bool hasDestination_ = false;
  bool requestPending_ = false;       // the crowd has not been asked for this destination yet
  bool arrived_ = false;
  bool haltApplied_ = false;          // isStopped has taken effect in the crowd
  float closestRemaining_ = 0.0f;     // shortest remaining distance since the path was asked for
  float stalledFor_ = 0.0f;           // seconds without getting closer
  int pathRequests_ = 0;
};

}  // namespace bc
