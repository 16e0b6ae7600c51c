#include "platform/AnimatorGraphs.h"

namespace bc {

AnimatorGraphs& AnimatorGraphs::Of(Engine& engine) {
  if (AnimatorGraphs* g = engine.FindSystem<AnimatorGraphs>()) return *g;
  return *engine.AddSystem(std::make_unique<AnimatorGraphs>());
}

std::shared_ptr<const CompiledAnimatorGraph> AnimatorGraphs::Compiled(const AnimatorGraphSource& source) {
  if (auto found = graphs_.find(source); found != graphs_.end())
    if (std::shared_ptr<const CompiledAnimatorGraph> graph = found->second.lock()) return graph;
  // Only a compile adds an entry, so sweeping here keeps the table to the graphs in use and this one.
  SweepUnused();
  auto compiled = std::make_shared<CompiledAnimatorGraph>();
  compiled->graph = AnimatorGraph::Compile(source, compiled->problems);
  graphs_.insert_or_assign(source, compiled);
  return compiled;
}

void AnimatorGraphs::SweepUnused() {
  std::erase_if(graphs_, [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace bc
