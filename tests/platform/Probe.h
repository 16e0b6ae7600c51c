#pragma once
// A behaviour that records every step it receives, with the frame number, for lifecycle tests.
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace bc::test {

using StepLog = std::vector<std::string>;

/// What the next probe made starts with: its steps begin as soon as it is attached, before a test
/// could set its fields.
struct ProbeSetup {
  std::string label = "probe";
  std::shared_ptr<StepLog> log = std::make_shared<StepLog>();
  int order = 0;
};
inline ProbeSetup& NextProbe() {
  static ProbeSetup setup;
  return setup;
}

class Probe : public Behaviour {
 public:
  std::string label = NextProbe().label;
  int value = 0;  // a designer field, to see that clones' fields are set before the first frame
  std::shared_ptr<StepLog> log = NextProbe().log;
  int order = NextProbe().order;
  int seenValueAtFirstFrame = -1;

  int ExecutionOrder() const override { return order; }
  void OnCreate() override { Record("create"); }
  void OnEnable() override { Record("enable"); }
  void OnDisable() override { Record("disable"); }
  void OnFirstFrame() override {
    seenValueAtFirstFrame = value;
    Record("first");
  }
  void OnFrame() override { Record("frame"); }
  void OnAfterFrame() override { Record("after"); }
  void OnPhysicsStep() override { Record("physics"); }
  void OnDestroy() override { Record("destroy"); }
  void OnPointerPress() override { Record("press"); }
  void OnPointerDrag() override { Record("drag"); }
  void OnPointerRelease() override { Record("release"); }
  void OnPointerHover() override { Record("hover"); }

  void Record(const std::string& step) {
    log->push_back(std::to_string(Object() ? GetEngine().FrameCount() : -1) + " " + label + " " + step);
  }

  static void Describe(ClassBuilder<Probe>& c) {
    c.Field("label", &Probe::label);
    c.Field("value", &Probe::value);
  }
};

/// Steps of one probe in one frame, e.g. {"first", "frame", "after"}.
inline std::vector<std::string> StepsIn(const StepLog& log, long long frame, const std::string& label = "probe") {
  std::vector<std::string> out;
  const std::string prefix = std::to_string(frame) + " " + label + " ";
  for (const auto& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

}  // namespace bc::test
