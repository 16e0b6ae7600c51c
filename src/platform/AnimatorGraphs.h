#pragma once
// The compiled animator graphs of one engine, one for each definition in use. A horde's
// animators then walk one graph every frame, which stays in the cache, rather than a thousand
// copies scattered over the heap.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AnimatorGraph.h"
#include "platform/Engine.h"

namespace bc {

/// A graph as compiled from one definition, with the problems found on the way. It never changes
/// once made, so any number of animators may share it; each reports the problems under its own
/// object's path.
struct CompiledAnimatorGraph {
  AnimatorGraph graph;
  std::vector<std::string> problems;
};

/// Kept per engine, so that engines on two threads share nothing. A graph is held only by the
/// animators using it: it goes with the last of them, and its entry is swept at a later compile.
class AnimatorGraphs : public EngineSystem {
 public:
  /// The graphs of an engine, installed on first use.
  static AnimatorGraphs& Of(Engine& engine);

  /// The graph of `source`: the one that animators with this same definition already use, else
  /// a new one.
  std::shared_ptr<const CompiledAnimatorGraph> Compiled(const AnimatorGraphSource& source);
  /// Definitions with an entry: those in use, and those given up since the last sweep.
  std::size_t Entries() const { return graphs_.size(); }

 private:
  void SweepUnused();

  std::unordered_map<AnimatorGraphSource, std::weak_ptr<const CompiledAnimatorGraph>, AnimatorGraphSourceHash> graphs_;
};

}  // namespace bc
