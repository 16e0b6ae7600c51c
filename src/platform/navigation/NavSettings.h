#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace bc {

/// How the navigation mesh is built and how many agents the crowd holds: the "navigation"
/// section of a level file. Every value has a default; a level sets only what it changes.
struct NavSettings {
  float cellSize = 0.2f;        ///< width of a voxel on the ground, metres
  float cellHeight = 0.1f;      ///< height of a voxel, metres
  float agentHeight = 1.8f;     ///< clearance an agent needs, metres
  float agentRadius = 0.4f;     ///< the mesh keeps this far (plus 0.1) from walls and obstacles
  float agentMaxClimb = 0.4f;   ///< highest step an agent walks up, metres
  float agentMaxSlope = 45.0f;  ///< steepest walkable ground, degrees
  int maxAgents = 512;          ///< agents that can walk at once
  /// Half size of the box searched for the nearest walkable point of a destination or of an
  /// agent that joins the crowd.
  Vec3 searchExtent{2.0f, 4.0f, 2.0f};

  /// Reads a "navigation" section (JSON text). Bad entries keep their default and add a
  /// "/key: problem" line to `problems`.
  static NavSettings FromJson(const std::string& sectionJson, std::vector<std::string>& problems);
};

}  // namespace bc
